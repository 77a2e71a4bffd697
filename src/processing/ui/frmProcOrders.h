#pragma once

#include "processing/ui/ProcessingScreen.h"
#include "widgets/ScreenIds.h"

#include <QColor>

class QLabel;

// Manage Orders: the newest orders, coloured by their status, the search strip over them and one
// order's boxes in three frames. The action buttons are named here and wired by the order actions.
class frmProcOrders : public ProcessingScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::ProcOrders;

    explicit frmProcOrders(QWidget* parent = nullptr);

    void activateScreen() override;

    // The text colour of a status: orange pending, green complete, red canceled; invalid otherwise.
    static QColor StatusColour(const QString& orderStatus);

    // Replaces the card number in the edited order by twelve asterisks and its last four characters;
    // written when the order is saved. "No credit card number present" when there is none.
    void cmdClearCCNum_Click();

    // The edited order's card number in full: the stored one while the box shows its mask, else
    // what the box holds (a cleared number). Only the payments screen's card box receives it.
    QString FullCardNumber() const;

    // The sentence under the list on the loaded order's state.
    static QString StatusSentence(const QString& orderStatus);
    QLabel* lblStatus() const { return lblStatus_; }

protected:
    std::optional<QMap<QString, QString>> loadRecord(const QString& key) override;
    bool writeRecord(bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed) override;
    QStringList saveChecks(bool isNew, const QMap<QString, QString>& typed) override;
    QString cellText(const QString& column, int place, const QSqlQuery& row) const override;
    QBrush rowForeground(const QTreeWidgetItem& item) const override;
    void afterEditMode(bool editing) override;
    void afterLoad() override;
    void afterLeave(const QString& field, QLineEdit* box) override;

private:
    static ProcessingTable Table();
    QString storedCard_; // the loaded order's card number, never shown
    int statusColumn_ = -1;
    QLabel* lblStatus_ = nullptr;
};
