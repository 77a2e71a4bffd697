#pragma once

#include "data/cTWKMessage.h"
#include "processing/ui/ProcessingScreen.h"
#include "widgets/ScreenIds.h"

// Messages: the operator's table of message texts, searched by id, type, text and comment, and
// created, edited (a changed id renames the row) and deleted one at a time.
class frmProcMessages : public ProcessingScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::ProcMessages;

    explicit frmProcMessages(QWidget* parent = nullptr);

    void activateScreen() override;

protected:
    std::optional<QMap<QString, QString>> loadRecord(const QString& key) override;
    bool writeRecord(bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed) override;
    bool deleteRecord(const QString& key) override;
    QStringList saveChecks(bool isNew, const QMap<QString, QString>& typed) override;

private:
    static ProcessingTable Table();
    bool loaded_ = false;
    std::optional<cTWKMessage> stored_; // the record last loaded, as stored
};
