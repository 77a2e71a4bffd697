#include "shell/frmGenRegDetails.h"

#include "app/AppGlobals.h"
#include "app/StatusReporter.h"
#include "app/Twips.h"
#include "data/RegistrationDetails.h"
#include "data/cTWK.h"
#include "shell/TwkIcon.h"
#include "shell/mfrmTarnwick.h"
#include "widgets/HelpTag.h"
#include "widgets/KeypressFilter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

struct Field
{
    const char* dataField;
    const char* label;
    const char* help;
    QString cRegistration::*member;
};

// Access keys are unique on the screen and leave the menu bar's (File, Config, Database, Help) alone.
const Field kFields[] = {
    {"FirstName", "First &Name:", "Your First Name.", &cRegistration::FirstName},
    {"LastName", "&Last Name:", "Your Last Name.", &cRegistration::LastName},
    {"Address1", "Address &1:", "Your address.", &cRegistration::Address1},
    {"Address2", "Address &2:", "A second address line, if applicable.", &cRegistration::Address2},
    {"City", "Cit&y:", "Your City.", &cRegistration::City},
    {"State", "S&tate:", "Your abbreviated state code.", &cRegistration::State},
    {"ZipCode", "&Zip Code:", "Your Zip Code.", &cRegistration::ZipCode},
    {"TaxID", "Ta&x ID:", "Your Tax ID.", &cRegistration::TaxID},
    {"TelephoneNumber", "&Phone Number:", "Your Phone Number.", &cRegistration::TelephoneNumber},
    {"FaxNumber", "F&ax Number:", "Your Fax Number.", &cRegistration::FaxNumber},
    {"EmailAddr", "&E-Mail Address:", "Your E-Mail Address", &cRegistration::EmailAddr},
};

} // namespace

frmGenRegDetails::frmGenRegDetails(QWidget* parent)
    : TwkScreen(ScreenId, parent)
{
    setObjectName(QStringLiteral("frmGenRegDetails"));
    auto* welcome = new QGroupBox(QStringLiteral("Welcome To Tarnwick!"));
    welcome->setObjectName(QStringLiteral("fmeWelcome"));
    auto* welcomeBox = new QVBoxLayout(welcome);
    // The maker's logo heads the welcome, as on the splash window, at a smaller size.
    auto* pbLogo = new QLabel;
    pbLogo->setObjectName(QStringLiteral("pbLogo"));
    pbLogo->setPixmap(TwkIcon::logo(QSize(Twips::toPixels(4900), Twips::toPixels(880))));
    welcomeBox->addWidget(pbLogo, 0, Qt::AlignLeft);
    auto* label1 = new QLabel(
        QStringLiteral("Tarnwick utilizes the information outlined below for processing your e-file submissions."));
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true); // a sentence, not a caption: it wraps in a narrow window
    welcomeBox->addWidget(label1);

    auto* details = new QGroupBox(QStringLiteral("Registration Details"));
    details->setObjectName(QStringLiteral("fmeRegDetails"));
    auto* form = new QFormLayout(details);
    for (const Field& f : kFields) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("txtRegInfo_") + QLatin1String(f.dataField));
        DataField::set(edit, QLatin1String(f.dataField));
        HelpTag::set(edit, QLatin1String(f.help));
        KeypressFilter::install(edit, QStringLiteral("Registration"), QLatin1String(f.dataField));
        auto* label = new QLabel(QString::fromLatin1(f.label));
        label->setBuddy(edit);
        form->addRow(label, edit);
        txtRegInfo_[int(txtRegInfo_.size()) + 1] = edit;
    }
    auto* cmdSave = new QPushButton(QStringLiteral("&Save"));
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto* myButton1 = new QPushButton(QStringLiteral("Check for Software &Updates"));
    myButton1->setObjectName(QStringLiteral("MyButton1"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addWidget(myButton1);
    buttons->addStretch(1);
    form->addRow(buttons);
    welcomeBox->addWidget(details);

    auto* defaults = new QGroupBox(QStringLiteral("System Defaults"));
    defaults->setObjectName(QStringLiteral("fmeSysDefaults"));
    auto* defaultsBox = new QVBoxLayout(defaults);
    const QList<RegistrationDetails::Switch>& switches = RegistrationDetails::Switches();
    for (int i = 0; i < 2; ++i) {
        cbDefaults_[i] = new QCheckBox(switches[i].caption);
        cbDefaults_[i]->setObjectName(QStringLiteral("cbDefaults%1").arg(i));
        DataField::set(cbDefaults_[i], switches[i].defaultID);
        defaultsBox->addWidget(cbDefaults_[i]);
        connect(cbDefaults_[i], &QCheckBox::toggled, this, [this, i] { cbDefaults_Click(i); });
    }
    welcomeBox->addWidget(defaults);
    welcomeBox->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(welcome);

    connect(cmdSave, &QPushButton::clicked, this, &frmGenRegDetails::cmdSave_Click);
    connect(myButton1, &QPushButton::clicked, this, &frmGenRegDetails::MyButton1_Click);
    ShowRegistrationData();
    LoadDefaultChecks();
}

void frmGenRegDetails::activateScreen()
{
    iActiveScreen = ScreenId;
    ShowRegistrationData();
    // The multi-user set-up and the users screen change the switches too.
    LoadDefaultChecks();
}

QLineEdit* frmGenRegDetails::box(const QString& dataField) const
{
    for (auto& [index, e] : txtRegInfo_)
        if (DataField::of(e) == dataField)
            return e;
    return nullptr;
}

void frmGenRegDetails::ShowRegistrationData()
{
    const cRegistration& reg = cTWK::Instance().Registration;
    for (const Field& f : kFields)
        SetTextByField(txtRegInfo_, QLatin1String(f.dataField), reg.*f.member);
}

void frmGenRegDetails::LoadDefaultChecks()
{
    // Showing the stored switches is no change of them: nothing is written.
    for (QCheckBox* cb : cbDefaults_) {
        const QSignalBlocker quiet(cb);
        cb->setChecked(RegistrationDetails::ShownTicked(DataField::of(cb)));
    }
}

void frmGenRegDetails::cbDefaults_Click(int index)
{
    QCheckBox* cb = cbDefaults_[index];
    if (RegistrationDetails::SaveSwitch(DataField::of(cb), cb->isChecked()))
        return;
    // Refused or not stored: the box shows again what is stored.
    const QSignalBlocker quiet(cb);
    cb->setChecked(!cb->isChecked());
}

void frmGenRegDetails::cmdSave_Click()
{
    cRegistration typed;
    for (const Field& f : kFields)
        typed.*f.member = GetTextByField(txtRegInfo_, QLatin1String(f.dataField));
    // A failure has told its own message; a save that worked says so too, or the user, whom the
    // screen shows no change, cannot tell it from a press that did nothing.
    if (RegistrationDetails::Save(typed))
        StatusReporter::current().SetStatusText(QStringLiteral("Registration details saved."));
}

void frmGenRegDetails::MyButton1_Click()
{
    if (auto* main = qobject_cast<mfrmTarnwick*>(window()))
        main->mnuAbout_Click(1);
}
