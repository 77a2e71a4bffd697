#include "processing/ui/frmProcKeyPair.h"

#include "data/DatabaseTools.h"
#include "data/cTWK.h"
#include "widgets/DialogRunner.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmProcKeyPair::frmProcKeyPair(const QString& sFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , folder_(sFolder)
{
    setObjectName(QStringLiteral("frmProcKeyPair"));
    setWindowTitle(QStringLiteral("Create Public/Private Keys"));
    auto* root = new QVBoxLayout(this);

    auto* about = new QLabel(
        QStringLiteral("Makes the processing service's key pair in the folder below: public.key seals the orders "
                       "filers send (give it to every filer), and private.key opens them here.\n\n"
                       "The pass phrase protects private.key and is your processing key: give the same text to "
                       "System Users' Assign Processing Key. At least 8 characters. Write it down: without it no "
                       "order sealed for these keys can be opened."),
        this);
    about->setObjectName(QStringLiteral("lblAbout"));
    about->setWordWrap(true);
    about->setMinimumWidth(about->fontMetrics().averageCharWidth() * 60);
    root->addWidget(about);

    auto* form = new QFormLayout;
    auto* folder = new QLabel(QDir::toNativeSeparators(QDir::cleanPath(sFolder)), this);
    folder->setObjectName(QStringLiteral("lblFolder"));
    folder->setTextFormat(Qt::PlainText);
    folder->setWordWrap(true);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtPassPhrase_ = new QLineEdit(this);
    txtConfirm_ = new QLineEdit(this);
    txtPassPhrase_->setObjectName(QStringLiteral("txtPassPhrase"));
    txtConfirm_->setObjectName(QStringLiteral("txtConfirm"));
    for (QLineEdit* box : {txtPassPhrase_, txtConfirm_})
        box->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Folder:"), folder);
    form->addRow(QStringLiteral("&Pass phrase:"), txtPassPhrase_);
    form->addRow(QStringLiteral("Pass phrase &again:"), txtConfirm_);
    root->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdCreate_ = new QPushButton(QStringLiteral("C&reate Keys"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCreate_->setObjectName(QStringLiteral("cmdCreate"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCreate_->setDefault(true);
    buttons->addWidget(cmdCreate_);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(cmdCreate_, &QPushButton::clicked, this, [this] { cmdCreate_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmProcKeyPair::cmdCreate_Click()
{
    const bool written
        = DatabaseTools(cTWK::Instance()).CreateKeyPair(folder_, txtPassPhrase_->text(), txtConfirm_->text());
    txtPassPhrase_->clear();
    txtConfirm_->clear();
    if (written)
        accept();
    else
        txtPassPhrase_->setFocus();
    return written;
}

bool frmProcKeyPair::Run(const QString& sFolder, QWidget* parent)
{
    frmProcKeyPair dialog(sFolder, parent);
    return DialogRunner::exec(dialog) == QDialog::Accepted;
}
