#pragma once

#include "app/StartupData.h"

#include <QHash>

// Start-up's data layer before there is one: no users, and only the defaults put in here (none
// unless a test sets some).
class BasicStartupData : public StartupData
{
public:
    void HandOver(const std::shared_ptr<DbConnection>& db) override { db_ = db; }
    bool SetupTWK() override { return setupSucceeds; }
    QString DefaultValue(const QString& sDefaultID) override { return defaults.value(sDefaultID); }
    void SetDefaultUser() override { currentUser = QStringLiteral("DefaultUser"); }
    void Release() override { db_.reset(); }

    std::shared_ptr<DbConnection> connection() const { return db_; }

    QHash<QString, QString> defaults; // DefaultID -> DValue
    QString currentUser;
    bool setupSucceeds = true; // a test can make loading users and switches fail

private:
    std::shared_ptr<DbConnection> db_;
};
