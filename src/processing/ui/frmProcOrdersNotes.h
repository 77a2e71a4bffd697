#pragma once

#include "processing/ui/ProcessingScreen.h"

class QDialog;

// The notes of one order, read, typed, changed and removed by hand. Shown in its own modal window
// "Order Notes"; the screen that opened it stays the active screen.
class frmProcOrdersNotes : public ProcessingScreen
{
    Q_OBJECT

public:
    explicit frmProcOrdersNotes(const QString& orderID, QWidget* parent = nullptr);

    const QString& OrderID() const { return orderID_; }

    // Fills the list with the order's notes and shows the order id beside them.
    void activateScreen() override;

    // The modal window around the notes of an order; closing it ends a new or edited note unsaved.
    static std::unique_ptr<QDialog> MakeDialog(const QString& orderID, QWidget* parent);
    // Opens the window and waits until the operator closes it.
    static void ShowFor(const QString& orderID, QWidget* parent);

protected:
    std::optional<QMap<QString, QString>> loadRecord(const QString& key) override;
    bool writeRecord(bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed) override;
    bool deleteRecord(const QString& key) override;
    QStringList saveChecks(bool isNew, const QMap<QString, QString>& typed) override;
    void fixedConditions(QStringList& conditions, QVariantList& binds) const override;
    void afterNew() override;

private:
    static ProcessingTable Table();
    QString orderID_;
};
