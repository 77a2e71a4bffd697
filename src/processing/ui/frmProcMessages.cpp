#include "processing/ui/frmProcMessages.h"

#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "processing/MessageTemplates.h"

namespace {
cTWKMessage FromFields(const QMap<QString, QString>& values)
{
    cTWKMessage message;
    message.MsgID = values.value(QStringLiteral("MsgID"));
    message.MsgType = values.value(QStringLiteral("MsgType"));
    message.Message = values.value(QStringLiteral("Message"));
    message.Comment = values.value(QStringLiteral("Comment"));
    return message;
}
} // namespace

ProcessingTable frmProcMessages::Table()
{
    ProcessingTable t;
    t.screenId = ScreenId;
    t.table = QStringLiteral("TWKEMessages");
    t.keyColumn = QStringLiteral("MsgID");
    t.listColumns = MessageTemplates::ListColumns();
    for (const MessageTemplates::Box& b : MessageTemplates::Boxes())
        t.searchBoxes.append({b.column, b.label});
    t.hasNew = true;
    t.hasDelete = true;
    t.validatorSection = QStringLiteral("TWKMessages");
    t.listTitle = QStringLiteral("Identify Messages");
    t.recordName = QStringLiteral("Message");
    t.groups = QStringList {QStringLiteral("Manage Message Information")};
    t.boxes = {{"MsgID", "Message ID:", "The name this message text is kept under."},
        {"MsgType", "Message Type:", "The kind of message, in the operator's own words."},
        {"Message", "Message:", "The text of the message.", false, 0, true},
        {"Comment", "Comment:", "A remark on this message for the operators.", false, 0, true}};
    return t;
}

frmProcMessages::frmProcMessages(QWidget* parent)
    : ProcessingScreen(Table(), parent)
{
    setObjectName(QStringLiteral("frmProcMessages"));
}

void frmProcMessages::activateScreen()
{
    ProcessingScreen::activateScreen();
    // Every message on the first showing; later showings keep the list and the search.
    if (!loaded_) {
        loaded_ = true;
        Populate();
    }
}

std::optional<QMap<QString, QString>> frmProcMessages::loadRecord(const QString& key)
{
    stored_ = cTWK::Instance().GetTWKEMessage(key);
    if (!stored_)
        return std::nullopt;
    return QMap<QString, QString> {{QStringLiteral("MsgID"), stored_->MsgID},
        {QStringLiteral("MsgType"), stored_->MsgType}, {QStringLiteral("Message"), stored_->Message},
        {QStringLiteral("Comment"), stored_->Comment}};
}

QStringList frmProcMessages::saveChecks(bool isNew, const QMap<QString, QString>& typed)
{
    return MessageTemplates::Problems(FromFields(typed), isNew, cTWK::Instance());
}

bool frmProcMessages::writeRecord(bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed)
{
    (void)loaded;
    return MessageTemplates::Save(FromFields(typed), stored_, isNew, cTWK::Instance()).has_value();
}

bool frmProcMessages::deleteRecord(const QString& key)
{
    StatusReporter::current().SetStatusText(QStringLiteral("Deleting messages record...."));
    std::optional<cTWKMessage> record = cTWK::Instance().GetTWKEMessage(key);
    return record && MessageTemplates::Remove(*record, cTWK::Instance());
}
