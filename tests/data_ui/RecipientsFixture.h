/*
 * Shared base for the recipients screen tests, which run once per database engine. Tests usually
 * store their rows first and then call the screen accessor, whose first call builds and activates
 * the screen, so the list loads what is already stored. Rows added later need a search, a list
 * update or another activation to show. The edit mode is a global, so it is put back to browse on
 * both sides of a test.
 */
#pragma once

#include "app/AppGlobals.h"
#include "data/DataFixture.h"
#include "data/ui/frmSysRecipients.h"
#include "forms/ui/irsfPanel.h"
#include "support/FilerSteps.h"
#include "widgets/ControlArrays.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// The recipients screen over a fresh database with one active company, ACME.
class RecipientsScreen : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        twk().CurrentUser = cUser::BuiltIn();
        cCompany c = Company(QStringLiteral("ACME"));
        c.FormYear = QStringLiteral("2012");
        ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
        twk().CurrentCompany = c;
        iEditMode = EditModeBrowse;
    }
    void TearDown() override
    {
        // The screen goes first, while the database and session it was built on still exist.
        screen_.reset();
        iEditMode = EditModeBrowse;
        DataTest::TearDown();
    }

    // Built on first use, so a test can set up rows, the active company or encryption beforehand;
    // resetting screen_ makes the next call open a new one.
    frmSysRecipients& screen()
    {
        if (!screen_) {
            screen_ = std::make_unique<frmSysRecipients>();
            screen_->activateScreen();
        }
        return *screen_;
    }

    // A stored recipient of ACME.
    cBatch Store(const QString& formId, int seq, const std::function<void(cRecipient&)>& edit = {})
    {
        cBatch b = Recipient(QStringLiteral("ACME"), formId, seq);
        if (edit)
            edit(*b.Recipient);
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
        return b;
    }

    // Finds the box by its data field rather than its index; null when the panel has no such
    // field.
    static QLineEdit* RecipBox(irsfPanel* p, const QString& key)
    {
        for (const auto& [i, box] : p->txtRecipInfo)
            if (DataField::of(box) == key)
                return box;
        return nullptr;
    }
    static QLineEdit* FormBox(irsfPanel* p, const QString& key)
    {
        for (const auto& [i, box] : p->txtFormInfo)
            if (DataField::of(box) == key)
                return box;
        return nullptr;
    }
    // Types into a box as a user does: keys through the panel's filter, then leaving the box.
    static void Type(QLineEdit* box, const QString& text) { FilerSteps::Type(box, text); }
    // With domestic false, State and ZipCode stay untouched.
    void TypeRecipient(irsfPanel* p, bool domestic = true)
    {
        Type(RecipBox(p, "TaxID"), "12-3456789");
        Type(RecipBox(p, "Name1"), "Harbor Supply");
        Type(RecipBox(p, "Address1"), "45 Dock St");
        Type(RecipBox(p, "City"), "Salem");
        if (domestic) {
            Type(RecipBox(p, "State"), "ma");
            Type(RecipBox(p, "ZipCode"), "01970");
        }
    }

    // The row must exist: topLevelItem gives null past the end, and it is dereferenced here.
    QString ListText(int row, const char* key)
    {
        QTreeWidget* lv = screen().lvRecips();
        return lv->topLevelItem(row)->text(GetColumnIndex(lv, QString::fromLatin1(key)));
    }

    std::unique_ptr<frmSysRecipients> screen_;
};
