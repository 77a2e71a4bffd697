/*
 * Builds a tab strip over a recipient grid and fills the grid's columns from a fixed table. A tab
 * change by the user and a call to SetTab both end in tsForms_Click, which asks SetForm for
 * columns only on the first tab.
 */
#include "forms/ui/irsfAdvEntryMode.h"

#include "app/Twips.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>

namespace {

// "1098" must stay first, since tsForms_Click knows it by index 0.
const char* const kTabs[] = {"1098", "1098-C", "1098-E", "1098-T", "1099-A", "1099-B", "1099-C", "1099-CAP", "1099-DIV",
    "1099-G", "1099-H", "1099-INT", "1099-LTC", "1099-MISC", "1099-OID", "1099-PATR", "1099-Q", "1099-R", "1099-S",
    "1099-SA", "5498", "5498-ESA", "5498-SA", "W2-G"};

struct Column
{
    const char* caption;
    int width; // twips
};
// The widths add up to 14000 twips against a grid 9510 wide, so the last columns are reached by
// scrolling.
const Column k1098Columns[] = {{"PSSN", 1500}, {"P/B Name 1", 2000}, {"P/B Name 2", 2000}, {"Street Address", 2000},
    {"City", 2000}, {"St", 500}, {"Zip Code", 2000}, {"Acct Num.", 2000}};

} // namespace

irsfAdvEntryMode::irsfAdvEntryMode(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("irsfAdvEntryMode"));
    resize(Twips::toPixels(9540), Twips::toPixels(9225));
    tsForms = new QTabBar(this);
    tsForms->setObjectName(QStringLiteral("tsForms"));
    for (const char* caption : kTabs)
        tsForms->addTab(QString::fromLatin1(caption));
    tsForms->setExpanding(false);
    tsForms->setUsesScrollButtons(true);
    tsForms->setGeometry(0, 0, Twips::toPixels(9570), Twips::toPixels(900));
    tdbRecipData = new QTableWidget(this);
    tdbRecipData->setObjectName(QStringLiteral("tdbRecipData"));
    tdbRecipData->setGeometry(0, Twips::toPixels(900), Twips::toPixels(9510), Twips::toPixels(8265));
    tdbRecipData->setRowCount(0);
    // Connected after the tabs are added: the first addTab makes tab 0 current and emits
    // currentChanged, which would otherwise fill the columns already here.
    connect(tsForms, &QTabBar::currentChanged, this, [this] { tsForms_Click(); });
}

void irsfAdvEntryMode::SetForm(const QString& sFormName)
{
    tdbRecipData->setColumnCount(0);
    if (sFormName != u"1098")
        return;
    tdbRecipData->setColumnCount(int(std::size(k1098Columns)));
    for (int i = 0; i < int(std::size(k1098Columns)); ++i) {
        tdbRecipData->setHorizontalHeaderItem(i, new QTableWidgetItem(QString::fromLatin1(k1098Columns[i].caption)));
        tdbRecipData->setColumnWidth(i, Twips::toPixels(k1098Columns[i].width));
        tdbRecipData->setColumnHidden(i, false);
    }
}

void irsfAdvEntryMode::SetTab(int iTab)
{
    {
        // Silenced so that a changed index does not run tsForms_Click twice. The direct call below
        // also covers an unchanged index, which emits nothing: SetTab(0) on a new widget still
        // brings the columns.
        const QSignalBlocker quiet(tsForms);
        tsForms->setCurrentIndex(iTab);
    }
    tsForms_Click();
}

void irsfAdvEntryMode::tsForms_Click()
{
    // Only the first tab has its columns; the others leave the grid as it is.
    if (tsForms->currentIndex() == 0)
        SetForm(QStringLiteral("1098"));
}
