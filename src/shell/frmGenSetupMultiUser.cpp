#include "shell/frmGenSetupMultiUser.h"

#include "app/AppGlobals.h"
#include "data/MultiUserSetup.h"
#include "data/cTWK.h"
#include "widgets/MessageBoxPrompter.h"
#include "widgets/WrappedTextFit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* box(const QString& name)
{
    auto* b = new QLineEdit;
    b->setObjectName(name);
    return b;
}

} // namespace

frmGenSetupMultiUser::frmGenSetupMultiUser(QWidget* parent)
    : QDialog(parent)
    , cbDefaults_(new QCheckBox(QStringLiteral("Require User &Logins")))
    , fmeCPDB_(new QGroupBox(QStringLiteral("2 - Copy Local Database To Shared Location (Optional)")))
    , fmeIDSDB_(new QGroupBox(QStringLiteral("3 - Identify Shared Database To Use (Required)")))
    , fmeServer_(new QGroupBox(QStringLiteral("4 - Or Use The Server Database (Several Users At Once)")))
    , txtCopyToLoc_(box(QStringLiteral("txtCopyToLoc")))
    , txtDBLoc_(box(QStringLiteral("txtDBLoc")))
    , txtAddress_(box(QStringLiteral("txtServerAddress")))
    , txtDatabase_(box(QStringLiteral("txtServerDatabase")))
    , txtUser_(box(QStringLiteral("txtServerUser")))
    , txtPassword_(box(QStringLiteral("txtServerPassword")))
{
    setObjectName(QStringLiteral("frmGenSetupMultiUser"));
    setWindowTitle(QStringLiteral("Setup Multi User Environment - Complete Steps In Order"));
    // Wide enough for the whole title beside the frame's buttons.
    setMinimumWidth(MessageBoxPrompter::TitleWidth(windowTitle()));
    setModal(true);
    cbDefaults_->setObjectName(QStringLiteral("cbDefaults0"));
    fmeCPDB_->setObjectName(QStringLiteral("fmeCPDB"));
    fmeIDSDB_->setObjectName(QStringLiteral("fmeIDSDB"));
    fmeServer_->setObjectName(QStringLiteral("fmeServer"));
    txtCopyToLoc_->setReadOnly(true);
    txtDBLoc_->setReadOnly(true);
    txtPassword_->setEchoMode(QLineEdit::Password);

    auto* logins = new QGroupBox(QStringLiteral("1 - System Wide Multi User Options"));
    (new QVBoxLayout(logins))->addWidget(cbDefaults_);

    const auto fileStep = [](QGroupBox* frame, const QString& label, QLineEdit* text, QPushButton* action) {
        auto* row = new QHBoxLayout;
        row->addWidget(text, 1);
        row->addWidget(action);
        (new QFormLayout(frame))->addRow(label, row);
    };
    QPushButton* copy = button(QStringLiteral("&Copy DB To"), QStringLiteral("cmdSetLoc"));
    QPushButton* select = button(QStringLiteral("&Select File"), QStringLiteral("cmdSeFile"));
    QPushButton* server = button(QStringLiteral("Use Se&rver Database"), QStringLiteral("cmdServer"));
    fileStep(fmeCPDB_, QStringLiteral("Location:"), txtCopyToLoc_, copy);
    fileStep(fmeIDSDB_, QStringLiteral("File Name:"), txtDBLoc_, select);

    auto* serverForm = new QFormLayout(fmeServer_);
    serverForm->addRow(QStringLiteral("&Address:"), txtAddress_);
    serverForm->addRow(QStringLiteral("&Database:"), txtDatabase_);
    serverForm->addRow(QStringLiteral("&User Name:"), txtUser_);
    serverForm->addRow(QStringLiteral("&Password:"), txtPassword_);
    serverForm->addRow(QString(), server);

    auto* help = new QLabel(
        QStringLiteral("1. Decide whether users must log in. Logins need at least one user, made on the System Users "
                       "screen.\n2. Optionally, let Tarnwick copy its database to a shared place.\n3. Name the "
                       "database file this installation uses (filled in after a copy) and click OK; Tarnwick then "
                       "restarts.\nA database file serves one user at a time. When several users work at once, "
                       "use the server database instead (step 4): enter its address (host or host:port), database, "
                       "user name and password; Tarnwick checks the connection, keeps the settings in twk.ini and "
                       "restarts."));
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));

    auto* page = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*> {logins, fmeCPDB_, fmeIDSDB_, fmeServer_, help, buttons})
        page->addWidget(w);

    connect(cbDefaults_, &QCheckBox::toggled, this, &frmGenSetupMultiUser::cbDefaults_Click);
    connect(copy, &QPushButton::clicked, this, &frmGenSetupMultiUser::cmdSetLoc_Click);
    connect(select, &QPushButton::clicked, this, &frmGenSetupMultiUser::cmdSeFile_Click);
    connect(server, &QPushButton::clicked, this, &frmGenSetupMultiUser::cmdServer_Click);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmGenSetupMultiUser::cmdOK_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmGenSetupMultiUser::cmdCancel_Click);

    KeepWrappedTextWhole(this);
    // Load: the box shows the stored switch; showing it writes nothing.
    setBox(cTWK::Instance().SwitchOn(QStringLiteral("RequireAuth")));
}

void frmGenSetupMultiUser::setBox(bool checked)
{
    const QSignalBlocker quiet(cbDefaults_);
    cbDefaults_->setChecked(checked);
}

void frmGenSetupMultiUser::showEvent(QShowEvent* event)
{
    Form_Activate();
    QDialog::showEvent(event);
}

void frmGenSetupMultiUser::hideEvent(QHideEvent* event)
{
    txtPassword_->clear();
    QDialog::hideEvent(event);
}

void frmGenSetupMultiUser::Form_Activate()
{
    // On the server database only the login switch is offered.
    const bool file = iDBType != 1;
    fmeCPDB_->setVisible(file);
    fmeIDSDB_->setVisible(file);
    fmeServer_->setVisible(file);
    if (file)
        txtDBLoc_->setText(MultiUserSetup::ShownLocation());
}

void frmGenSetupMultiUser::cbDefaults_Click(bool checked)
{
    const bool shown = MultiUserSetup(cTWK::Instance()).SetRequireAuth(checked);
    if (shown != checked)
        setBox(shown);
}

void frmGenSetupMultiUser::cmdSetLoc_Click()
{
    const QString target = MultiUserSetup(cTWK::Instance()).CopyDatabase();
    if (target.isEmpty())
        return;
    txtCopyToLoc_->setText(target);
    txtDBLoc_->setText(target);
}

void frmGenSetupMultiUser::cmdSeFile_Click()
{
    const QString chosen = MultiUserSetup::SelectDatabase();
    if (!chosen.isEmpty())
        txtDBLoc_->setText(chosen);
}

void frmGenSetupMultiUser::cmdServer_Click()
{
    const bool done = MultiUserSetup::UseServerDatabase(
        txtAddress_->text(), txtDatabase_->text(), txtUser_->text(), txtPassword_->text());
    txtPassword_->clear();
    if (done)
        accept();
}

void frmGenSetupMultiUser::cmdOK_Click()
{
    if (MultiUserSetup::UseDatabase(txtDBLoc_->text()))
        accept();
}

void frmGenSetupMultiUser::cmdCancel_Click()
{
    reject();
}
