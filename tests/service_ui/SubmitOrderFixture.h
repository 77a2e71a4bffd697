#pragma once

#include "service/ui/frmTranSubmitOrder.h"
#include "support/FakeProcessingService.h"
#include "support/ProcessingSideKeys.h"
#include "xml/DocumentFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// The order wizard on a fresh database: the built-in user, an active company PAYER1 and a
// filled contact block.
class SubmitOrderTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        iEditMode = EditModeBrowse;
        twk().CurrentUser = cUser::BuiltIn();
        cCompany c = Company(QStringLiteral("PAYER1"));
        AddCompany(c);
        twk().CurrentCompany = c;
        cRegistration& contact = twk().Registration;
        contact.FirstName = QStringLiteral("Ada");
        contact.LastName = QStringLiteral("Byron");
        contact.EmailAddr = QStringLiteral("ada@example.com");
    }

    void AddValidated(const QString& form, int seq)
    {
        AddRecipient(
            QStringLiteral("PAYER1"), form, seq, [](cBatch& b) { b.Recipient->SysValidated = QStringLiteral("Y"); });
    }
    // Both elections made, print and mail as given.
    void Elect(frmTranSubmitOrder& s, bool printMail, bool copy1220 = false)
    {
        s.obPrintMail_Click(printMail ? frmTranSubmitOrder::ElectYes : frmTranSubmitOrder::ElectNo);
        s.obSFD_Click(copy1220 ? frmTranSubmitOrder::ElectYes : frmTranSubmitOrder::ElectNo);
    }
};

// The same against the fake processing service, whose public key the filer has installed.
class ServiceOrderTest : public SubmitOrderTest
{
protected:
    static void SetUpTestSuite() { ProcessingSideKeys::make(); }
    static void TearDownTestSuite() { ProcessingSideKeys::release(); }
    void SetUp() override
    {
        SubmitOrderTest::SetUp();
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "1500");
        fake.use();
        ASSERT_TRUE(ProcessingSideKeys::installPublicKey(sDataFolder));
    }
    void TearDown() override
    {
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
        SubmitOrderTest::TearDown();
    }

    FakeProcessingService fake;
};
