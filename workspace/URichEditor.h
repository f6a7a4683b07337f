#pragma once
// The rich-text editor the workspace opens on a resolution's annex.
#include <QDialog>

class TFrmRichEditor : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRichEditor(QWidget* parent = nullptr);
    ~TFrmRichEditor() override;
};

extern TFrmRichEditor* FrmRichEditor;
