#pragma once
// The notebook pages controller; the main window's pages call it.
class TFormMain;

class TNotebookReportGlue {
public:
    explicit TNotebookReportGlue(TFormMain* owner) : FormMain(owner) {}
    // Both notebooks to their first page.
    void ResetPages();
    void SetupGrids() {}
    void RefreshAllLists() {}
    void RefrescarTablaVectores() {}

private:
    TFormMain* FormMain;
};
