/*
 * Previews, replaces or removes one company logo held in cLogo. A file chosen or typed is only a
 * path in the text box until OK, which checks it again and loads it into cLogo, while Remove
 * changes cLogo at once. ShowLogo has to follow each change of cLogo by the caller, since the
 * preview and the path are not tied to it. Every way of closing that ends in OK or reject() passes
 * through Stamp first, so the caller finds the user and time already set.
 */
#include "data/ui/frmSysCompaniesImage.h"

#include "app/Clock.h"
#include "app/Prompter.h"
#include "app/TextHelpers.h"
#include "data/cTWK.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString kTooLarge = QStringLiteral("Image must be smaller than 200x30. Please try again.");

// The whole number at the start of the text after leading blanks; 0 when there is none.
int LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toInt();
}
} // namespace

const QString frmSysCompaniesImage::kFilter = QStringLiteral("Image Files (*.bmp *.ico *.gif *.jpg *.emf *.wmf)");

frmSysCompaniesImage::frmSysCompaniesImage(QWidget* parent)
    : QDialog(parent)
    , pImgOuter_(new QScrollArea)
    , pImage_(new QLabel)
    , txtFileName_(new QLineEdit)
    , cmdSelFile_(new QPushButton(QStringLiteral("Select File")))
    , cmdOK_(new QPushButton(QStringLiteral("OK")))
    , cmdDel_(new QPushButton(QStringLiteral("Remove")))
    , cmdCancel_(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmSysCompaniesImage"));
    setWindowTitle(QStringLiteral("Company Image"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The class name as selector keeps the white background on the dialog itself; a bare rule
    // would cascade to the buttons as well.
    setStyleSheet(QStringLiteral("frmSysCompaniesImage { background: white; }"));

    pImgOuter_->setObjectName(QStringLiteral("pImgOuter"));
    pImage_->setObjectName(QStringLiteral("pImage"));
    pImage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pImage_->setStyleSheet(QStringLiteral("background: white;"));
    pImgOuter_->setWidget(pImage_);
    // The label grows to fill the scroll area, so a small logo sits at the top left on white.
    pImgOuter_->setWidgetResizable(true);
    pImgOuter_->setMinimumSize(428, 203);
    pImgOuter_->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));

    txtFileName_->setObjectName(QStringLiteral("txtFileName"));
    txtFileName_->setStyleSheet(QStringLiteral("background: #F8F8F8;"));
    auto* fileLabel = new QLabel(QStringLiteral("Image File:"));
    QFont bold = fileLabel->font();
    bold.setBold(true);
    fileLabel->setFont(bold);
    fileLabel->setBuddy(txtFileName_);
    cmdSelFile_->setObjectName(QStringLiteral("cmdSelFile"));
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdDel_->setObjectName(QStringLiteral("cmdDel"));
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK_->setDefault(true);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(txtFileName_, 1);
    fileRow->addWidget(cmdSelFile_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdOK_, cmdDel_, cmdCancel_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    // The widgets and the two rows were made without a parent; adding them to this layout makes
    // the dialog own them.
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(pImgOuter_, 1);
    outer->addLayout(fileRow);
    outer->addLayout(buttons);

    connect(cmdSelFile_, &QPushButton::clicked, this, &frmSysCompaniesImage::cmdSelFile_Click);
    connect(cmdOK_, &QPushButton::clicked, this, &frmSysCompaniesImage::cmdOK_Click);
    connect(cmdDel_, &QPushButton::clicked, this, &frmSysCompaniesImage::cmdDel_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmSysCompaniesImage::cmdCancel_Click);
}

QPixmap frmSysCompaniesImage::preview() const
{
    return pImage_->pixmap();
}

void frmSysCompaniesImage::ShowLogo()
{
    // Each company's logo is shown on its own: a company without one shows an empty preview,
    // never the last company's picture.
    QPixmap picture;
    if (cLogo && cLogo->LogoImage)
        picture.loadFromData(*cLogo->LogoImage);
    pImage_->setPixmap(picture);
    // OK loads whatever path stands here, so one left from an earlier showing would replace this
    // logo.
    txtFileName_->clear();
}

bool frmSysCompaniesImage::CheckPicture(const QString& path, bool quiet)
{
    const QString dimensions = GetImageDimensions(path);
    if (!dimensions.contains(QLatin1Char('x'))) {
        if (!quiet)
            Prompter::current().info(
                QString(), QStringLiteral("The file is not a picture this program can read: ") + path);
        return false;
    }
    // "180x25" splits at the first x into 180 and 25; text after the height's digits is ignored.
    const int width = LeadingNumber(dimensions.section(QLatin1Char('x'), 0, 0));
    const int height = LeadingNumber(dimensions.section(QLatin1Char('x'), 1));
    // The limits themselves pass: 200 by 30 is accepted, 201 by 30 is refused. This message
    // appears even when quiet.
    if (width > kMaxWidth || height > kMaxHeight) {
        Prompter::current().info(QString(), kTooLarge);
        return false;
    }
    return true;
}

void frmSysCompaniesImage::cmdSelFile_Click()
{
    const QString path = Prompter::current().openFileName(QString(), QString(), kFilter);
    // The path stays in the box even if the check below refuses it; OK then checks it again and
    // gives the reason.
    txtFileName_->setText(path);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (CheckPicture(path, true))
        pImage_->setPixmap(QPixmap(path));
}

void frmSysCompaniesImage::cmdDel_Click()
{
    cLogo = cLogo ? cLogo->Clone() : cCompanyImage();
    pImage_->setPixmap(QPixmap());
    // Without this, OK would load the file named here and undo the removal.
    txtFileName_->clear();
}

void frmSysCompaniesImage::cmdOK_Click()
{
    // The box can be typed in, so this path may never have been checked. An empty path, or one
    // that is no file, leaves cLogo as it is.
    const QString path = txtFileName_->text();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        // The logo is printed as it is stored: only a picture that passes the check is taken.
        if (!CheckPicture(path, false))
            return;
        if (!cLogo)
            cLogo = cCompanyImage();
        cLogo->LoadImageFromFile(path);
    }
    Stamp();
    accept();
}

void frmSysCompaniesImage::cmdCancel_Click()
{
    // Goes through the override below, so the button stamps just as Esc does.
    reject();
}

void frmSysCompaniesImage::reject()
{
    Stamp();
    QDialog::reject();
}

void frmSysCompaniesImage::Stamp()
{
    // With no logo handed over or created, cLogo stays nullopt.
    if (!cLogo)
        return;
    cLogo->WhoStamp = cTWK::Instance().CurrentUser.UserID;
    cLogo->DateStamp = Clock::stamp();
}
