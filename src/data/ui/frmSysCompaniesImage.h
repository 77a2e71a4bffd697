#pragma once

#include "data/cCompanyImage.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// Company Image: the logo of the company under edit. The companies screen hands it a copy of the
// company's logo in cLogo and takes cLogo back when the company is saved; the dialog changes only
// that copy. A logo is a picture of at most 200 by 30 pixels that the program can read.
class frmSysCompaniesImage : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 200;
    static constexpr int kMaxHeight = 30;
    // The file dialog's choice of picture files.
    static const QString kFilter;

    explicit frmSysCompaniesImage(QWidget* parent = nullptr);

    // The logo under edit; nullopt until the companies screen hands one over.
    std::optional<cCompanyImage> cLogo;

    // Shows cLogo's picture, or an empty preview when it holds none; the caller runs it before
    // showing the dialog.
    void ShowLogo();
    void cmdSelFile_Click();
    void cmdOK_Click();
    void cmdDel_Click();
    void cmdCancel_Click();

    QLineEdit* txtFileName() const { return txtFileName_; }
    // The picture the preview shows; null when it shows none.
    QPixmap preview() const;

    // Esc and the window's close button close the dialog as Cancel does.
    void reject() override;

private:
    // True when the file is a picture within the size limit; otherwise says why (nothing for a
    // file that is no readable picture when quiet).
    bool CheckPicture(const QString& path, bool quiet);
    void Stamp();

    QScrollArea* pImgOuter_;
    QLabel* pImage_;
    QLineEdit* txtFileName_;
    QPushButton* cmdSelFile_;
    QPushButton* cmdOK_;
    QPushButton* cmdDel_;
    QPushButton* cmdCancel_;
};
