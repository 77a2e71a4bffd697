#pragma once

// A filer's first steps through the main window's screens, typed as a user types: contact
// details, a company made the active one, recipients through their entry panels, validation and
// the order sent. Header-only: only the UI test folders include it.

#include "app/AppGlobals.h"
#include "data/cTWK.h"
#include "data/ui/frmSysCompanies.h"
#include "data/ui/frmSysRecipients.h"
#include "forms/ui/irsfPanel.h"
#include "service/ui/frmTranSubmitOrder.h"
#include "shell/frmGenRegDetails.h"
#include "shell/mfrmTarnwick.h"
#include "validation/ui/frmSysValRecipients.h"
#include "widgets/ControlArrays.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace FilerSteps {

// Types into a box as a user does: its keys, then leaving the box.
inline void Type(QLineEdit* box, const QString& text)
{
    ASSERT_TRUE(box);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

// The box of a control array with this field key, or nullptr.
inline QLineEdit* Box(const std::map<int, QLineEdit*>& boxes, const QString& key)
{
    for (const auto& [i, box] : boxes)
        if (DataField::of(box) == key)
            return box;
    return nullptr;
}

// The screen of a navigation item, opened as a click on it opens it.
template<typename Screen>
Screen& Show(mfrmTarnwick& w, const char* key)
{
    w.xpbMainMenu_ItemClick(QString::fromLatin1(key));
    auto* screen = dynamic_cast<Screen*>(w.screen(iActiveScreen));
    EXPECT_NE(screen, nullptr) << key;
    return *screen;
}

inline void EnterContact(mfrmTarnwick& w)
{
    auto& reg = Show<frmGenRegDetails>(w, "GEN_REG");
    Type(reg.box("FirstName"), "Ada");
    Type(reg.box("LastName"), "Byron");
    Type(reg.box("EmailAddr"), "ada@example.com");
    reg.cmdSave_Click();
    ASSERT_EQ(cTWK::Instance().Registration.EmailAddr, "ada@example.com");
}

// The company "ROAD" (Road Works, Salem MA), saved and made the active one.
inline void AddActiveCompany(mfrmTarnwick& w)
{
    auto& companies = Show<frmSysCompanies>(w, "SYS_COMP");
    companies.button("cmdNew")->click();
    Type(companies.box("CompanyID"), "ROAD");
    Type(companies.box("TaxID"), "12-3456789");
    Type(companies.box("Name1"), "Road Works");
    Type(companies.box("Address1"), "9 Elm St");
    Type(companies.box("City"), "Salem");
    Type(companies.box("State"), "MA");
    Type(companies.box("ZipCode"), "01970");
    companies.button("cmdSave")->click();
    ASSERT_EQ(iEditMode, EditModeBrowse);
    companies.cmdMarkActive_Click();
    ASSERT_EQ(cTWK::Instance().CurrentCompany.CompanyID, "ROAD");
}

struct Payee
{
    const char* tab;
    const char* formId;
    const char* taxId;
    const char* name;
    const char* amountKey;
    const char* amount;
};

// A recipient of the active company typed through its form's panel (an address in Salem, MA)
// and saved.
inline void AddRecipient(frmSysRecipients& recipients, const Payee& p)
{
    recipients.SelectFormTab(QString::fromLatin1(p.tab));
    recipients.cmdNew_Click();
    irsfPanel* panel = recipients.currentPanel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->formCode(), p.formId);
    Type(Box(panel->txtRecipInfo, "TaxID"), p.taxId);
    Type(Box(panel->txtRecipInfo, "Name1"), p.name);
    Type(Box(panel->txtRecipInfo, "Address1"), "45 Dock St");
    Type(Box(panel->txtRecipInfo, "City"), "Salem");
    Type(Box(panel->txtRecipInfo, "State"), "MA");
    Type(Box(panel->txtRecipInfo, "ZipCode"), "01970");
    Type(Box(panel->txtFormInfo, p.amountKey), p.amount);
    recipients.cmdSave_Click();
    ASSERT_EQ(iEditMode, EditModeBrowse);
}

// Validate Recipients, run over the active company; the question before it answered yes.
template<typename Prompter>
void Validate(mfrmTarnwick& w, Prompter& prompter)
{
    auto& validate = Show<frmSysValRecipients>(w, "SYS_RECIPVAL");
    prompter.yesNoAnswers = {true};
    validate.ExternalValidate();
}

// Transmit To Tarnwick without the optional services; the last question answered yes.
template<typename Prompter>
void Transmit(mfrmTarnwick& w, Prompter& prompter)
{
    auto& order = Show<frmTranSubmitOrder>(w, "TRAN_SEND");
    order.obPrintMail_Click(frmTranSubmitOrder::ElectNo);
    order.obSFD_Click(frmTranSubmitOrder::ElectNo);
    prompter.yesNoAnswers = {true};
    order.cmdTranToTWK()->click();
}

} // namespace FilerSteps
