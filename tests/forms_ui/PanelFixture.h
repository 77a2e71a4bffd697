#pragma once

#include "data/cBatch.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "forms/PanelTable.h"
#include "forms/ui/irsfPanel.h"

#include <QString>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

inline QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A stored recipient of one form: every recipient field set, the form record empty.
inline cBatch recipientOf(std::string_view formId)
{
    cBatch batch;
    batch.FormID = qs(formId);
    batch.Recipient = std::make_unique<cRecipient>();
    cRecipient& r = *batch.Recipient;
    r.FormID = qs(formId);
    r.TaxID = QStringLiteral("123456789");
    r.TINType = QStringLiteral("0");
    r.AccountNum = QStringLiteral("ACCT-77");
    r.ForeignCountry = QStringLiteral("N");
    r.Name1 = QStringLiteral("Ada Quill");
    r.Name2 = QStringLiteral("Quill Holdings");
    r.Address1 = QStringLiteral("12 Ferry Lane");
    r.City = QStringLiteral("Portland");
    r.State = QStringLiteral("OR");
    r.ZipCode = QStringLiteral("97201");
    r.IRSForm = cIRSForm::Create(qs(formId));
    return batch;
}

// Panels are widgets: the suites that build them release the shared data object afterwards.
class PanelTest : public ::testing::Test
{
protected:
    ~PanelTest() override { cTWK::Release(); }

    std::unique_ptr<irsfPanel> panel(std::string_view formId)
    {
        std::unique_ptr<irsfPanel> p(irsfPanel::create(qs(formId)));
        EXPECT_TRUE(p) << formId;
        return p;
    }

    // Shown, enabled and the active window, so that focus moves as it does for a user.
    static void showActive(irsfPanel& p)
    {
        p.SetState(true);
        p.show();
        p.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&p));
    }
};
