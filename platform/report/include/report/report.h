#pragma once
// The report engine as the system's code uses it.
#include "report/DocxExport.h"
#include "report/PdfExport.h"
#include "report/PreparedPages.h"
#include "report/PreviewWindow.h"
#include "report/Printing.h"
#include "report/Report.h"
#include "report/Template.h"
