// replaced by the writer
