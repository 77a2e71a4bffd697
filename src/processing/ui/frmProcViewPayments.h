#pragma once

#include "data/cTWKPayments.h"
#include "processing/ui/ProcessingScreen.h"
#include "widgets/ScreenIds.h"

// View Payments: the newest card prepayments, searched by order, customer, names, card, amount and
// the day received. Only the operator's comment can be changed; card numbers are shown masked.
class frmProcViewPayments : public ProcessingScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::ProcViewPayments;

    explicit frmProcViewPayments(QWidget* parent = nullptr);

    void activateScreen() override;
    // Opens the notes of the selected payment's order; nothing with an empty list.
    void cmdViewONotes_Click();

protected:
    std::optional<QMap<QString, QString>> loadRecord(const QString& key) override;
    bool writeRecord(bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed) override;
    QStringList saveChecks(bool isNew, const QMap<QString, QString>& typed) override;
    QString cellText(const QString& column, int place, const QSqlQuery& row) const override;
    void afterEditMode(bool editing) override;

private:
    static ProcessingTable Table();
    std::optional<cTWKPayments> stored_; // the payment last loaded, as stored
};
