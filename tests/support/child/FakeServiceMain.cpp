// The fake processing service in a process of its own: prints its address and CA file on two lines
// and serves until it is ended (or its parent is).
//
//   tarnwick_fake_service                              uploads are not kept (the upload benchmark)
//   tarnwick_fake_service --operator-day N FOLDER...   first readies an operator's day: the server
//                                                      database of the first data folder (its twk.ini)
//                                                      gets two operators with processing keys and
//                                                      logins required, recipient encryption on, the
//                                                      transmitter details, and every folder the
//                                                      service's key pair; then filers on a data
//                                                      folder of their own send N orders of four
//                                                      customers, which wait here; on SIGUSR1 the
//                                                      afternoon's three orders follow (one of
//                                                      customer Willow, then two of one payer from
//                                                      two filers, each with the same 1099-MISC
//                                                      payee) and "afternoon orders sent" is printed
//
// The operators are "oper1" and "oper2", both with the login password "walk-password"; the
// recipients' encryption password is "walk-key".

#include "app/AppGlobals.h"
#include "app/DataFolder.h"
#include "app/KeyPair.h"
#include "app/Prompter.h"
#include "data/DBConnect.h"
#include "data/DataFixture.h"
#include "data/DbSchema.h"
#include "data/EncryptionSwitch.h"
#include "data/MultiUserSetup.h"
#include "data/RecipientEncryption.h"
#include "data/UserAdmin.h"
#include "data/cTWK.h"
#include "fire/FireTransmitter.h"
#include "forms/FormFieldNames.h"
#include "processing_ui/TransmitterValues.h"
#include "service/OrderUpload.h"
#include "support/FakeProcessingService.h"
#include "xml/mXMlGen.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("walk-password");
const QString kPassPhrase = QStringLiteral("walk processing key");
const QString kEncryptionKey = QStringLiteral("walk-key");

void Fail(const char* step)
{
    auto& said = static_cast<AgreeingPrompter&>(Prompter::current());
    std::fprintf(stderr, "%s failed: %s\n", step, qPrintable(said.lastError));
    std::exit(1);
}

// The program's start on a data folder, as far as the database: a first start makes the folder
// and its SQLite file; a twk.ini names the server instead.
void Open(const QString& folder)
{
    cTWK::Release();
    qputenv("TARNWICK_DATA_DIR", QFile::encodeName(folder));
    sProgramYear = QStringLiteral("2012");
    sDataFolder = DataFolder::path(sProgramYear);
    const bool first = !QFileInfo::exists(sDataFolder + QStringLiteral("DBFile"));
    DataFolder::ensure(sDataFolder);
    bIniFound = QFileInfo::exists(sDataFolder + QStringLiteral("twk.ini"));
    if (first && !bIniFound)
        DbSchema::createSQLiteFile(DefaultDatabasePath());
    sXMLTransFolder = sDataFolder + QStringLiteral("XMLTrans/");
    if (!DBConnect())
        Fail("connecting");
    cTWK::Instance().SetConnection(adbDB1);
    if (!cTWK::Instance().SetupTWK())
        Fail("reading the set-up");
    cTWK::Instance().UseBuiltInUser();
}

void ReadyOperators(const QStringList& folders)
{
    Open(folders.first());
    cTWK& twk = cTWK::Instance();
    KeyPair::generate(
        sDataFolder + QStringLiteral("public.key"), sDataFolder + QStringLiteral("private.key"), kPassPhrase);
    for (const QString& folder : folders.mid(1))
        for (const char* name : {"public.key", "private.key"})
            QFile::copy(sDataFolder + QLatin1String(name), folder + u'/' + QLatin1String(name));
    const QStringList names {QStringLiteral("Ann"), QStringLiteral("Bob")};
    for (int i = 0; i < names.size(); ++i) {
        cUser user;
        user.UserID = QStringLiteral("oper%1").arg(i + 1);
        user.FirstName = names[i];
        user.LastName = QStringLiteral("Operator");
        if (!UserAdmin::SaveUser(nullptr, user, kPassword, kPassword))
            Fail("saving an operator");
        if (!UserAdmin::AssignProcessingKey(user.UserID, kPassPhrase, kPassword))
            Fail("assigning a processing key");
    }
    // The orders the operators take in are stored with their payees enciphered.
    struct KeyTwice final : PrompterOverlay
    {
        std::optional<QString> input(const QString&, const QString&, const QString&, bool) override
        {
            return kEncryptionKey;
        }
    };
    bool encrypted = false;
    {
        KeyTwice key;
        encrypted = EncryptionSwitch(twk).SetEncryptionMode(1);
    }
    if (!encrypted)
        Fail("switching recipient encryption on");
    RecipientEncryption::CloseSession();
    if (!MultiUserSetup(twk).SetRequireAuth(true))
        Fail("requiring logins");
    FireTransmitter sender;
    for (const auto& [name, value] : CompleteTransmitter())
        sender.set(name.toStdString(), value);
    const auto stored = FireTransmitter::Load(*adbDB1);
    QString refusal;
    if (!stored
        || !sender.Save(*adbDB1, stored->row, QStringLiteral("oper1"),
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), &refusal))
        Fail("storing the transmitter details");
    cTWK::Release();
}

// The recipients the test fixtures write, with the names and numbers of the walk.
struct Rows : DataTest
{
    using DataTest::Company;
    using DataTest::Recipient;
    void TestBody() override { }
};

// A payee of an order: its form, its first box's amount.
struct SentPayee
{
    QString name;
    QString tin;
    QString form;
    QString amount;
};

// An order a filer sends: its customer (the contact's first name), its company (its payer's TIN a
// company of another order may carry too) and the company's payees. `n` numbers the street and
// telephone numbers.
struct SentOrder
{
    int n = 0;
    QString customer;
    QString companyId;
    QString companyName;
    QString payerTin;
    QList<SentPayee> payees;
    bool printMail = false;
};

// The first boxes of the forms the orders file, as a validated recipient of the form has one: a
// record with no payment amount is not filed.
FieldRef FirstBox(const QString& form)
{
    if (form == QLatin1String("1099INT"))
        return f1099INT::IntIncNotAmtCode3;
    if (form == QLatin1String("1099DIV"))
        return f1099DIV::TotalOrdDiv;
    return f1099MISC::Rents;
}

// The morning's `count` orders, of four customers, one company each, some with print and mail.
QList<SentOrder> MorningOrders(int count)
{
    const QStringList customers {
        QStringLiteral("Harbor"), QStringLiteral("Quarry"), QStringLiteral("Lantern"), QStringLiteral("Orchard")};
    const QStringList payees {QStringLiteral("Quay Traders"), QStringLiteral("Mill Pond Farm"),
        QStringLiteral("North Star Rentals"), QStringLiteral("Cedar & Sons"), QStringLiteral("Blue Gate Bakery")};
    const QStringList forms {QStringLiteral("1099MISC"), QStringLiteral("1099INT"), QStringLiteral("1099DIV")};
    QList<SentOrder> orders;
    for (int n = 0; n < count; ++n) {
        SentOrder o;
        o.n = n;
        o.customer = customers[n % customers.size()];
        o.companyId = QStringLiteral("%1%2").arg(o.customer.left(3).toUpper()).arg(n + 1, 2, 10, QChar(u'0'));
        o.companyName = o.customer + QStringLiteral(" Holdings ") + QString::number(n + 1);
        o.payerTin = QStringLiteral("04%1").arg(1000000 + n * 7919, 7, 10, QChar(u'0'));
        for (int r = 0; r < 3 + n % 3; ++r)
            o.payees << SentPayee {payees[(n + r) % payees.size()],
                QStringLiteral("3%1").arg(10000000 + n * 100 + r, 8, 10, QChar(u'0')), forms[(n + r) % forms.size()],
                QStringLiteral("%1.00").arg(250 + 125 * r + 10 * n)};
        o.printMail = n % 2 == 0;
        orders << o;
    }
    return orders;
}

// The afternoon's orders: one of customer Willow, then two of one payer sent by two filers (Heron
// and Egret, each with a company of his own carrying the payer's TIN), each with the same 1099-MISC
// payee and no account number.
QList<SentOrder> AfternoonOrders(int first)
{
    QList<SentOrder> orders;
    SentOrder willow;
    willow.n = first;
    willow.customer = QStringLiteral("Willow");
    willow.companyId = QStringLiteral("WIL01");
    willow.companyName = QStringLiteral("Willow Holdings");
    willow.payerTin = QStringLiteral("045550101");
    willow.payees << SentPayee {QStringLiteral("Fern Hollow Farm"), QStringLiteral("355501011"),
        QStringLiteral("1099MISC"), QStringLiteral("610.00")}
                  << SentPayee {QStringLiteral("Ridge Line Co"), QStringLiteral("355501012"),
                         QStringLiteral("1099MISC"), QStringLiteral("820.00")};
    orders << willow;
    const QStringList filers {QStringLiteral("Heron"), QStringLiteral("Egret")};
    for (int i = 0; i < filers.size(); ++i) {
        SentOrder o;
        o.n = first + 1 + i;
        o.customer = filers[i];
        o.companyId = QStringLiteral("%1%2").arg(filers[i].left(3).toUpper()).arg(i + 1, 2, 10, QChar(u'0'));
        o.companyName = QStringLiteral("Kestrel Marine");
        o.payerTin = QStringLiteral("047770001");
        o.payees << SentPayee {QStringLiteral("Pelican Dock Rentals"), QStringLiteral("366604321"),
            QStringLiteral("1099MISC"), QStringLiteral("%1.00").arg(900 + 100 * i)};
        orders << o;
    }
    return orders;
}

// The filers' data folder for the day. Their run's claim on it (a static of its own) goes before
// the folder does only if the folder was made first: statics go in the reverse order of their making.
QTemporaryDir& Filers()
{
    static QTemporaryDir dir;
    return dir;
}

// The filers, on their data folder in `filers`, send `orders`.
void SendOrders(const QTemporaryDir& filers, const QList<SentOrder>& orders, const QString& publicKey)
{
    Open(filers.filePath(QStringLiteral("Tarnwick 2012")));
    qputenv("TARNWICK_SERVICE_PUBLIC_KEY", QFile::encodeName(publicKey));
    cTWK& twk = cTWK::Instance();
    for (const SentOrder& o : orders) {
        const int n = o.n;
        cRegistration& contact = twk.Registration;
        contact.FirstName = o.customer;
        contact.LastName = QStringLiteral("Books");
        contact.Address1 = QStringLiteral("%1 Main St").arg(10 + n);
        contact.City = QStringLiteral("Salem");
        contact.State = QStringLiteral("MA");
        contact.ZipCode = QStringLiteral("01970");
        contact.TelephoneNumber = QStringLiteral("9785550111");
        contact.EmailAddr = o.customer.toLower() + QStringLiteral("@example.com");
        cCompany c = Rows::Company(o.companyId);
        c.Name1 = o.companyName;
        c.TaxID = o.payerTin;
        // What a real filer's company has: its filing year and its address, which the FIRE file
        // and the print vendor's file carry.
        c.FormYear = sProgramYear;
        c.Address1 = QStringLiteral("%1 Harbor Rd").arg(200 + n);
        c.City = QStringLiteral("Salem");
        c.State = QStringLiteral("MA");
        c.ZipCode = QStringLiteral("01970");
        c.TelephoneNumber = QStringLiteral("9785550%1").arg(100 + n, 3, 10, QChar(u'0'));
        c.TransferAgentInd = QStringLiteral("N");
        c.LastFilingInd = QStringLiteral("N");
        if (!twk.Insert(c, RecordKind::Company, false))
            Fail("writing a company");
        for (int r = 0; r < o.payees.size(); ++r) {
            const SentPayee& p = o.payees[r];
            cBatch b = Rows::Recipient(o.companyId, p.form, r + 1);
            b.Recipient->Name1 = p.name;
            b.Recipient->TaxID = p.tin;
            b.Recipient->SysValidated = QStringLiteral("Y");
            b.Recipient->IRSForm->SetField(FirstBox(p.form), p.amount);
            if (!twk.Insert(b, RecordKind::Recipient, false))
                Fail("writing a recipient");
        }
        TransmittalFile file;
        if (!GenerateTransmittalFile(o.companyId, o.printMail ? 1 : 0, 0, true, file))
            Fail("writing an order file");
        OrderUpload upload(o.companyId, OrderElections {o.printMail, false}, QString::number(file.RecipientCount));
        QString orderID;
        upload.WhenRecorded([&orderID](const cOrder& order) { orderID = order.OrderID; });
        if (!upload.UploadFile(sXMLTransFolder + file.FileName, file.FileHash, file.RecipientCount))
            Fail("sending an order");
        MarkRecipientsTransmitted(o.companyId, o.printMail ? 1 : 0, file.Written, orderID);
    }
    cTWK::Release();
    qunsetenv("TARNWICK_SERVICE_PUBLIC_KEY");
}

volatile std::sig_atomic_t afternoonAsked = 0;
volatile std::sig_atomic_t endAsked = 0;

} // namespace

int main(int argc, char** argv)
{
    const bool operatorDay = argc >= 4 && qstrcmp(argv[1], "--operator-day") == 0;
    // The filer's recipients are drawn (their barcodes): a window system, if only an offscreen one.
    if (operatorDay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app
        = operatorDay ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    if (operatorDay)
        Filers();
    FakeProcessingService service;
    AgreeingPrompter agree;
    QString publicKey;
    const int morning = operatorDay ? QByteArray(argv[2]).toInt() : 0;
    if (operatorDay) {
        Prompter::install(&agree);
        QStringList folders;
        for (int i = 3; i < argc; ++i)
            folders << QDir(QFile::decodeName(argv[i])).absolutePath();
        service.use();
        ReadyOperators(folders);
        publicKey = folders.first() + QStringLiteral("/public.key");
        SendOrders(Filers(), MorningOrders(morning), publicKey);
        Prompter::install(nullptr);
        std::signal(SIGUSR1, [](int) { afternoonAsked = 1; });
    } else {
        service.setKeepUploads(false);
    }
    std::printf("%s\n%s\n", qPrintable(service.url()), qPrintable(service.caFile()));
    std::fflush(stdout);
    // Ends with the process that started it, however that ended, or when told to; its folders go
    // with it.
    std::signal(SIGTERM, [](int) { endAsked = 1; });
    const pid_t parent = getppid();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, app.get(), [&] {
        if (getppid() != parent || endAsked) {
            QCoreApplication::quit();
            return;
        }
        if (afternoonAsked) {
            afternoonAsked = 0;
            Prompter::install(&agree);
            SendOrders(Filers(), AfternoonOrders(morning), publicKey);
            Prompter::install(nullptr);
            std::printf("afternoon orders sent\n");
            std::fflush(stdout);
        }
    });
    watch.start(500);
    return QCoreApplication::exec();
}
