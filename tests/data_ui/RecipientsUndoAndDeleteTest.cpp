// What the boxes remember and what Delete says: a box blanked or set by New, a recipient shown,
// Cancel or Save has no undo step back to another recipient's value, and the question before a
// transmitted recipient is deleted says what deleting it leads to.
#include "RecipientsFixture.h"

#include <QPushButton>

namespace {

class RecipientsUndoAndDelete : public RecipientsScreen
{
protected:
    // The keys of the current panel's boxes that Ctrl+Z could take back a step.
    QStringList Undoable()
    {
        QStringList keys;
        irsfPanel* p = screen().currentPanel();
        for (const auto* boxes : {&p->txtRecipInfo, &p->txtFormInfo})
            for (const auto& [i, box] : *boxes)
                if (box->isUndoAvailable() || box->isRedoAvailable())
                    keys << DataField::of(box);
        return keys;
    }

    void ShowRow(int index)
    {
        QTreeWidget* lv = screen().lvRecips();
        lv->setCurrentItem(lv->topLevelItem(index));
        QCoreApplication::processEvents();
    }
};

TEST_P(RecipientsUndoAndDelete, CtrlZNeverBringsBackAnotherRecipientsValues)
{
    Store("1099MISC", 1, [](cRecipient& r) {
        r.Name1 = "Carver Timber";
        r.Address1 = "8 Mill Rd";
        r.ForeignCountry = "N";
        r.IRSForm->SetField(u"Royalties", "250.00");
    });
    Store("1099MISC", 2, [](cRecipient& r) { r.Name1 = "Dune Farms"; });
    frmSysRecipients& s = screen();
    ShowRow(0);
    ShowRow(1);
    EXPECT_EQ(Undoable(), QStringList()) << "a change of recipient";
    ShowRow(0);
    irsfPanel* p = s.currentPanel();
    ASSERT_EQ(RecipBox(p, "Name1")->text(), "Carver Timber");

    // Edit, type, and Cancel or Save: the boxes start afresh either way.
    s.cmdEdit_Click();
    ASSERT_EQ(iEditMode, EditModeEdit);
    Type(RecipBox(p, "City"), "Salem");
    s.cmdCancel_Click();
    EXPECT_EQ(Undoable(), QStringList()) << "Cancel";
    s.cmdEdit_Click();
    Type(RecipBox(p, "City"), "Salem");
    s.cmdSave_Click();
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Undoable(), QStringList()) << "Save";

    // New blanks every box; Ctrl+Z in each of them brings back nothing of Carver Timber.
    s.cmdNew_Click();
    ASSERT_EQ(iEditMode, EditModeNew);
    EXPECT_EQ(Undoable(), QStringList()) << "New";
    for (const char* key : {"Name1", "Address1", "City", "State", "ZipCode"}) {
        QLineEdit* box = RecipBox(p, key);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QString()) << key;
    }
    QLineEdit* royalties = FormBox(p, "Royalties");
    royalties->setFocus();
    QTest::keyClick(royalties, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(royalties->text(), QString());
    TypeRecipient(p);
    s.cmdSave_Click();
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Count("Recipient", "\"Address1\" = '8 Mill Rd'"), 1) << "Carver Timber's address stays his own";
    EXPECT_EQ(Count("1099MISCDetail", "\"Royalties\" = '250.00'"), 1);
}

// A transmitted recipient deleted here can no longer be corrected, though its payee stays filed:
// the question says so, with the orders its company sent (the ledger row an upload stores), and
// starts on No.
TEST_P(RecipientsUndoAndDelete, DeletingATransmittedRecipientSaysItWasSent)
{
    Store("1099MISC", 1, [](cRecipient& r) {
        r.Name1 = "Carver Timber";
        r.EFileStatus = "S";
    });
    Store("1099MISC", 2, [](cRecipient& r) { r.Name1 = "Dune Farms"; });
    ASSERT_TRUE(db().exec({"INSERT INTO \"Orders\" (\"OrderID\", \"OrderSeq\", \"CompanyID\", \"FormID\", \"BatchID\", "
                           "\"OrderType\", \"OrderDate\") VALUES (1001, 0, 'ACME', 'OS', 'OS', 'OS', "
                           "'2013-01-20 09:15:00')",
        {}}));
    frmSysRecipients& s = screen();
    ShowRow(0);
    s.cmdDelete_Click();
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_EQ(prompter_.texts().last(),
        "Are you sure you wish to delete the selected record?\r\n\r\n1099-MISC recipient Carver Timber (Seq "
        "1)\r\n\r\nThis recipient was transmitted for processing (order 1001 of 2013-01-20). Deleting it does not "
        "take back what was filed: the payee stays filed, so it is not sent again as a new original, but once "
        "deleted it can no longer be corrected. To change what was filed, use Mark Corrected instead.");
    EXPECT_EQ(prompter_.yesNoDefaults.back(), Prompter::DefaultButton::No);
    EXPECT_EQ(Count("Recipient"), 2) << "No keeps it";

    // A recipient not yet transmitted is asked about as before.
    ShowRow(1);
    prompter_.said.clear();
    prompter_.yesNoAnswers = {true};
    s.cmdDelete_Click();
    EXPECT_EQ(prompter_.texts().last(),
        "Are you sure you wish to delete the selected record?\r\n\r\n1099-MISC recipient Dune Farms (Seq 2)");
    EXPECT_EQ(prompter_.yesNoDefaults.back(), Prompter::DefaultButton::Yes);
    EXPECT_EQ(Count("Recipient"), 1);
}

// The question names the recipient as it was read; another user who transmits it (or removes it)
// while the question is open keeps it from going on Yes, and the user is told who.
TEST_P(RecipientsUndoAndDelete, AYesAfterAnotherUserWroteTheRecipientDeletesNothing)
{
    Store("1099MISC", 1, [](cRecipient& r) { r.Name1 = "Carver Timber"; });
    frmSysRecipients& s = screen();
    ShowRow(0);
    std::shared_ptr<DbConnection> other = database().openAnother();
    struct WriteWhileAsked : PrompterOverlay
    {
        std::function<void()> meanwhile;
        bool yesNo(const QString& title, const QString& text, DefaultButton preset) override
        {
            PrompterOverlay::yesNo(title, text, preset);
            meanwhile();
            return true;
        }
    };
    {
        WriteWhileAsked asked;
        asked.meanwhile = [&] {
            ASSERT_TRUE(other->exec({QStringLiteral("UPDATE \"Recipient\" SET \"EFileStatus\" = 'S', \"WhoStamp\" = "
                                                    "'MARY', \"DateStamp\" = '2013-02-01 09:00:00'"),
                {}}));
        };
        s.cmdDelete_Click();
    }
    EXPECT_EQ(prompter_.said.last(), "error|Delete()|" + cTWK::ChangedByOtherMessage("MARY", "2013-02-01 09:00:00"));
    EXPECT_EQ(Count("Recipient"), 1) << "the transmitted recipient stays";
    EXPECT_EQ(Count("1099MISCDetail"), 1);

    // Removed meanwhile: said so, and nothing else goes.
    prompter_.said.clear();
    {
        WriteWhileAsked asked;
        asked.meanwhile = [&] { ASSERT_TRUE(other->exec({QStringLiteral("DELETE FROM \"Recipient\""), {}})); };
        s.cmdDelete_Click();
    }
    EXPECT_EQ(prompter_.said.last(), "error|Delete()|" + cTWK::RemovedByOtherMessage());
}

INSTANTIATE_TEST_SUITE_P(Engines, RecipientsUndoAndDelete, TestEngines(), TestEngineName);

} // namespace
