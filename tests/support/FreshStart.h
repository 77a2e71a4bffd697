#pragma once

// The real program started on a fresh data folder, with the test's own prompter, desktop and
// clock, and the user "clerk" stored for the starts the test then makes. Header-only: only the UI
// test folders include it.

#include "app/AppGlobals.h"
#include "app/PasswordVerifier.h"
#include "data/TwkStartupData.h"
#include "data/cTWK.h"
#include "shell/mfrmTarnwick.h"
#include "support/TestSeams.h"
#include "widgets/DialogRunner.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <utility>

class FreshStart : public ::testing::Test
{
protected:
    FreshStart() { iEditMode = EditModeBrowse; }
    ~FreshStart() override
    {
        DialogRunner::install({});
        cTWK::Release();
    }

    // A first start lays out the database; then the user "clerk" (password "pw one") and the
    // given DEFAULT rows (id, value) are stored and the window is closed again.
    void StoreClerk(const QList<std::pair<QString, QString>>& defaults)
    {
        mfrmTarnwick w(data);
        ASSERT_EQ(w.MDIForm_Load(), StartResult::Ready);
        cTWK& twk = cTWK::Instance();
        cUser u;
        u.UserID = QStringLiteral("clerk");
        u.UserPassword = PasswordVerifier::make(QStringLiteral("pw one"));
        ASSERT_TRUE(twk.Insert(u, RecordKind::User, false));
        for (const auto& [id, value] : defaults) {
            cDefault d;
            d.DefaultID = id;
            d.DValue = value;
            ASSERT_TRUE(twk.Insert(d, RecordKind::Default, false));
        }
        w.close();
    }

    TempDataFolder folder;
    TestPrompter prompter;
    TestDesktop desktop;
    TestClock clock;
    TwkStartupData data;
};
