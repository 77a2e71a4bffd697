#pragma once

#include "data/cTWKCustomers.h"
#include "processing/ui/ProcessingScreen.h"
#include "widgets/ScreenIds.h"

// Customers: the service's customers, searched by id, contact, e-mail, names and address lines,
// and created, edited (a changed id renames the row) and deleted one at a time.
class frmProcCustomers : public ProcessingScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::ProcCustomers;

    explicit frmProcCustomers(QWidget* parent = nullptr);

    void activateScreen() override;

protected:
    std::optional<QMap<QString, QString>> loadRecord(const QString& key) override;
    bool writeRecord(bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed) override;
    bool deleteRecord(const QString& key) override;
    QStringList saveChecks(bool isNew, const QMap<QString, QString>& typed) override;

private:
    static ProcessingTable Table();
    std::optional<cTWKCustomers> stored_; // the record last loaded, as stored
};
