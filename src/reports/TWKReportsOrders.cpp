#include "reports/ReportParts.h"
#include "reports/TWKReportsDefinition.h"

namespace TWKReportsDefinition {

namespace {

using ReportParts::kLine;
const QString kAmountFormat = QStringLiteral("#,##0.00");

struct Column
{
    const char* bind;
    const char* heading;
    int width;
    bool amount = false;
};

void orderDetail(DefinitionWriter& w)
{
    constexpr int W = kLandscapeWidth;
    const Column columns[] = {{"OrderID", "Order ID", 1100}, {"OrderSeq", "Seq", 500}, {"CompanyID", "Company", 1900},
        {"FormID", "Form", 1000}, {"BatchID", "Batch", 1700}, {"OrderDate", "Order Date", 1900},
        {"OrderType", "Type", 600}, {"RecipientCount", "Recipients", 1000}, {"ConfNumber", "Confirmation", 1500},
        {"Price", "Price", 1100, true}, {"Tax", "Tax", 900, true}, {"TTLPrice", "Total", 1200, true}};

    ReportParts::beginReport(w, QStringLiteral("OrderDetail"), true);
    w.beginSection("PageHeader", 440 + kLine + 80);
    ReportParts::title(w, QStringLiteral("Order Detail"), W);
    int x = 0;
    for (const Column& c : columns) {
        ReportParts::heading(w, QLatin1String(c.heading), {x, 440, c.width - 60, kLine}, c.amount ? "right" : "left");
        x += c.width;
    }
    w.line(0, 440 + kLine + 40, W, 440 + kLine + 40);
    w.endSection();

    w.beginSection("Detail", kLine + 40);
    x = 0;
    for (const Column& c : columns) {
        if (c.amount)
            w.field(QLatin1String(c.bind), {x, 20, c.width - 60, kLine},
                {{"bind", QLatin1String(c.bind)}, {"format", kAmountFormat}, {"align", QStringLiteral("right")}});
        else
            w.field(QLatin1String(c.bind), {x, 20, c.width - 60, kLine}, {{"bind", QLatin1String(c.bind)}});
        x += c.width;
    }
    w.endSection();

    w.beginSection("ReportFooter", 2 * kLine);
    w.line(0, 40, W, 40, 10);
    w.label(QStringLiteral("Orders:"), {0, 100, 900, kLine}, {{"bold", QStringLiteral("1")}});
    w.field(QStringLiteral("OrderCount"), {900, 100, 1000, kLine},
        {{"calc", QStringLiteral("Count()")}, {"bold", QStringLiteral("1")}});
    w.field(QStringLiteral("TotalOfOrders"), {W - 1200, 100, 1140, kLine},
        {{"calc", QStringLiteral("Sum(TTLPrice)")}, {"format", kAmountFormat}, {"align", QStringLiteral("right")},
            {"bold", QStringLiteral("1")}});
    w.endSection();
    ReportParts::pageFooter(w, W);
    w.endReport();
}

// A caption and its bound value on one line.
void pair(DefinitionWriter& w, const QString& caption, const QString& name, const QString& bind, int x, int y,
    int captionWidth, int valueWidth, bool amount = false)
{
    w.label(caption, {x, y, captionWidth, kLine}, {{"bold", QStringLiteral("1")}});
    if (amount)
        w.field(name, {x + captionWidth, y, valueWidth, kLine},
            {{"bind", bind}, {"format", kAmountFormat}, {"align", QStringLiteral("right")}});
    else
        w.field(name, {x + captionWidth, y, valueWidth, kLine}, {{"bind", bind}});
}

// One receipt a page: who ordered, the order, the card line and the amounts. The card number is
// printed as the receipt row holds it, which is never more than its last four digits.
void receipt(DefinitionWriter& w)
{
    constexpr int W = kPortraitWidth;
    ReportParts::beginReport(w, QStringLiteral("TWKReceipts"), false);
    w.beginSection("Detail", 6200, {{"newPageAfter", QStringLiteral("1")}, {"keepTogether", QStringLiteral("1")}});
    w.label(QStringLiteral("Order Receipt"), {0, 0, 6000, 400},
        {{"fontSize", QStringLiteral("16")}, {"bold", QStringLiteral("1")}});
    w.line(0, 520, W, 520, 20);

    // Who ordered, at the left.
    w.label(QStringLiteral("Ordered By:"), {0, 700, 3000, kLine}, {{"bold", QStringLiteral("1")}});
    w.field(QStringLiteral("ContactFirstName"), {0, 700 + kLine, 2000, kLine},
        {{"bind", QStringLiteral("ContactFirstName")}});
    w.field(QStringLiteral("ContactLastName"), {2050, 700 + kLine, 2900, kLine},
        {{"bind", QStringLiteral("ContactLastName")}});
    w.field(QStringLiteral("ContactAddress1"), {0, 700 + 2 * kLine, 4950, kLine},
        {{"bind", QStringLiteral("ContactAddress1")}});
    w.field(
        QStringLiteral("ContactCity"), {0, 700 + 3 * kLine, 2800, kLine}, {{"bind", QStringLiteral("ContactCity")}});
    w.field(QStringLiteral("ContactState"), {2850, 700 + 3 * kLine, 450, kLine},
        {{"bind", QStringLiteral("ContactState")}});
    w.field(QStringLiteral("ContactZipCode"), {3350, 700 + 3 * kLine, 1600, kLine},
        {{"bind", QStringLiteral("ContactZipCode")}});

    // The order, at the right.
    const int x = 5600, cw = 1700, vw = W - x - cw;
    pair(w, QStringLiteral("Order ID:"), QStringLiteral("OrderID"), QStringLiteral("OrderID"), x, 700, cw, vw);
    pair(w, QStringLiteral("Order Date:"), QStringLiteral("OrderDate"), QStringLiteral("OrderDate"), x, 700 + kLine, cw,
        vw);
    pair(w, QStringLiteral("Confirmation:"), QStringLiteral("ConfNumber"), QStringLiteral("ConfNumber"), x,
        700 + 2 * kLine, cw, vw);
    pair(w, QStringLiteral("Form:"), QStringLiteral("FormID"), QStringLiteral("FormID"), x, 700 + 3 * kLine, cw, vw);
    pair(w, QStringLiteral("Order Type:"), QStringLiteral("OrderType"), QStringLiteral("OrderType"), x, 700 + 4 * kLine,
        cw, vw);
    pair(w, QStringLiteral("Recipients:"), QStringLiteral("RecipientCount"), QStringLiteral("RecipientCount"), x,
        700 + 5 * kLine, cw, vw);

    // The payment.
    const int py = 2500;
    w.label(QStringLiteral("Payment"), {0, py, 3000, kLine},
        {{"bold", QStringLiteral("1")}, {"fontSize", QStringLiteral("11")}});
    w.line(0, py + kLine + 80, W, py + kLine + 80, 10);
    const int ly = py + kLine + 160;
    pair(w, QStringLiteral("Card Type:"), QStringLiteral("CardType"), QStringLiteral("CardType"), 0, ly, 1700, 3200);
    pair(w, QStringLiteral("Card Number:"), QStringLiteral("CardNumber"), QStringLiteral("CardNumber"), 0, ly + kLine,
        1700, 3200);
    pair(w, QStringLiteral("Expires:"), QStringLiteral("CardExp"), QStringLiteral("CardExp"), 0, ly + 2 * kLine, 1700,
        3200);
    pair(w, QStringLiteral("Authorization:"), QStringLiteral("AuthStatus"), QStringLiteral("AuthStatus"), 0,
        ly + 3 * kLine, 1700, 1500);
    w.field(QStringLiteral("AuthCode"), {3250, ly + 3 * kLine, 1650, kLine}, {{"bind", QStringLiteral("AuthCode")}});

    pair(w, QStringLiteral("Price:"), QStringLiteral("Price"), QStringLiteral("Price"), x, ly, cw, 1800, true);
    pair(w, QStringLiteral("Tax:"), QStringLiteral("Tax"), QStringLiteral("Tax"), x, ly + kLine, cw, 1800, true);
    w.line(x + cw, ly + 2 * kLine + 20, x + cw + 1800, ly + 2 * kLine + 20, 10);
    pair(w, QStringLiteral("Total:"), QStringLiteral("TTLPrice"), QStringLiteral("TTLPrice"), x, ly + 2 * kLine + 60,
        cw, 1800, true);
    w.endSection();
    w.endReport();
}

} // namespace

void WriteOrderReports(DefinitionWriter& w)
{
    orderDetail(w);
    receipt(w);
}

} // namespace TWKReportsDefinition
