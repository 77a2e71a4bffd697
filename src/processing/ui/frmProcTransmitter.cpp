#include "processing/ui/frmProcTransmitter.h"

#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "data/cTWK.h"
#include "fire/FireTransmitter.h"
#include "widgets/DialogRunner.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

const QString kTitle = QStringLiteral("Transmitter Details");

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The frame a setting belongs in, by its name.
int frameOf(std::string_view name)
{
    if (name.starts_with("T_Company"))
        return 1;
    if (name.starts_with("T_Contact"))
        return 2;
    if (name.starts_with("T_Vend"))
        return 3;
    return 0;
}

} // namespace

frmProcTransmitter::frmProcTransmitter(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmProcTransmitter"));
    setWindowTitle(kTitle);

    const QString frameCaptions[] = {QStringLiteral("Transmitter"), QStringLiteral("Company"),
        QStringLiteral("Contact"), QStringLiteral("Software Vendor")};
    QGroupBox* frames[4];
    QFormLayout* forms[4];
    for (int i = 0; i < 4; ++i) {
        frames[i] = new QGroupBox(frameCaptions[i], this);
        forms[i] = new QFormLayout(frames[i]);
    }
    for (const FireTransmitter::Setting& s : FireTransmitter::settings()) {
        const QString name = text(s.name);
        QString caption = text(s.caption);
        caption[0] = caption[0].toUpper();
        auto* box = new QLineEdit(frames[frameOf(s.name)]);
        box->setObjectName(name);
        // The TIN and the ZIP codes are read without hyphens ("12-3456789", "01970-1234").
        const bool number = s.name == "T_TransTIN" || s.name.ends_with("ZipCode");
        if (const int width = FireTransmitter::width(s.name); width > 0)
            box->setMaxLength(number ? width + 2 : width);
        maxLengths_.insert(box, box->maxLength());
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 24);
        boxes_.insert(name, box);
        forms[frameOf(s.name)]->addRow(caption + (s.required ? QStringLiteral(" *:") : QStringLiteral(":")), box);
    }

    // Who transmits on the left, whom to reach and whose software on the right.
    auto* columns = new QHBoxLayout;
    for (const auto& pair : {std::pair {0, 1}, std::pair {2, 3}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(frames[pair.first]);
        column->addWidget(frames[pair.second]);
        column->addStretch();
        columns->addLayout(column);
    }
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns);
    auto* help = new QLabel(QStringLiteral("Every FIRE file starts with these values. Boxes marked * are required; "
                                           "the TIN takes nine digits, the control code five letters or digits, "
                                           "states their abbreviation, ZIP codes five or nine digits."),
        this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setWordWrap(true);
    root->addWidget(help);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    save->setDefault(true);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showStored();
}

namespace {

std::optional<FireTransmitter::Stored> LoadStored()
{
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return std::nullopt;
    DbError error;
    std::optional<FireTransmitter::Stored> stored = FireTransmitter::Load(
        *db, *frmProcTransmitter::Store(), cTWK::Instance().CurrentUser.UserID, Clock::stamp(), &error);
    if (!stored)
        Prompter::current().error(kTitle, error.report());
    return stored;
}

} // namespace

void frmProcTransmitter::showStored()
{
    std::optional<FireTransmitter::Stored> stored = LoadStored();
    read_.reset();
    if (!stored)
        return;
    for (const FireTransmitter::Setting& s : FireTransmitter::settings()) {
        // A stored value longer than its box is shown whole, never cut; typing stays limited.
        QLineEdit* box = boxes_.value(text(s.name));
        const QString value = stored->values.value(s.name);
        box->setMaxLength(std::max(int(value.size()), maxLengths_.value(box)));
        box->setText(value);
    }
    read_ = stored->row;
    if (stored->values.unreadable())
        Prompter::current().warning(kTitle,
            QStringLiteral("The transmitter details stored in the database cannot be read. Please enter them again "
                           "and save."));
    else if (const QStringList malformed = stored->values.malformed(); !malformed.isEmpty())
        Prompter::current().warning(kTitle,
            QStringLiteral("These stored values are not valid: %1. Please correct them and save.")
                .arg(malformed.join(QStringLiteral("; "))));
}

std::optional<FireTransmitter> frmProcTransmitter::Current()
{
    std::optional<FireTransmitter::Stored> stored = LoadStored();
    if (!stored)
        return std::nullopt;
    return stored->values;
}

std::unique_ptr<QSettings> frmProcTransmitter::Store()
{
    return std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarnwick"), QStringLiteral("Tarnwick"));
}

bool frmProcTransmitter::Run(QWidget* parent)
{
    frmProcTransmitter dialog(parent);
    return DialogRunner::exec(dialog) == QDialog::Accepted;
}

FireTransmitter frmProcTransmitter::fromBoxes() const
{
    FireTransmitter t;
    for (const FireTransmitter::Setting& s : FireTransmitter::settings())
        t.set(s.name, boxes_.value(text(s.name))->text().trimmed());
    return t;
}

bool frmProcTransmitter::cmdSave_Click()
{
    const FireTransmitter t = fromBoxes();
    if (const QStringList missing = t.missing(); !missing.isEmpty()) {
        Prompter::current().info(
            kTitle, QStringLiteral("Please fill in: %1. Nothing was saved.").arg(missing.join(QStringLiteral(", "))));
        return false;
    }
    if (const QStringList malformed = t.malformed(); !malformed.isEmpty()) {
        Prompter::current().info(kTitle,
            QStringLiteral("These values are not valid: %1. Nothing was saved.")
                .arg(malformed.join(QStringLiteral("; "))));
        return false;
    }
    DbConnection* db = cTWK::Instance().Connection();
    if (!db || !read_) {
        // What the save would compare with was never read: show it now rather than write blind.
        showStored();
        return false;
    }
    DbError error;
    QString refusal;
    if (!t.Save(*db, *read_, cTWK::Instance().CurrentUser.UserID, Clock::stamp(), &refusal, &error)) {
        if (!refusal.isEmpty()) {
            Prompter::current().warning(kTitle, refusal);
            showStored();
        } else {
            Prompter::current().error(kTitle, error.report() + QStringLiteral(" Nothing was saved."));
        }
        return false;
    }
    accept();
    return true;
}
