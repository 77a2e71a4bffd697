#include "shell/frmGenContactUS.h"

#include "shell/SectionHelp.h"
#include "shell/frmGenSupport.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

frmGenContactUS::frmGenContactUS(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGenContactUS"));
    setWindowTitle(QStringLiteral("Contact Us"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QGroupBox(QStringLiteral("Contact Us"));
    frame->setObjectName(QStringLiteral("fmeContact"));
    auto* lines = new QVBoxLayout(frame);
    const QString texts[] = {QStringLiteral("Support: ") + supportAddress(),
        QStringLiteral("Sales: ") + salesTelephone(), QStringLiteral("WWW: ") + SectionHelp::websiteAddress()};
    const char* names[] = {"lblSupport", "lblSales", "lblWWW"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(texts[i]);
        label->setObjectName(QLatin1String(names[i]));
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(label);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString frmGenContactUS::supportAddress()
{
    return frmGenSupport::MailSettings().supportAddress;
}

QString frmGenContactUS::salesTelephone()
{
    return QStringLiteral("1-800-555-0142");
}
