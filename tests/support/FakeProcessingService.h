#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The processing service, played on 127.0.0.1 over HTTPS for one test. Its certificate is made
// at test time; use() makes the program trust it (through the CA file setting, never by turning
// verification off) and sends the program's requests here. It decodes every request (form or
// multipart, XMLReq out of Base64), keeps them in order, and answers the way the service does:
//
//   customer side
//     CalcAmtDue       AMTDUE (amountDue, "0.00" unless set)
//     PriceQuote       PRICE: 1.00 a recipient, +0.75 a recipient for print and mail, +0.10 a
//                      recipient for TIN matching, +5.00 for secure file delivery
//     PrePayment       AUTHSTATUS "APPROVED", AUTHCODE, ORDERID, CONFNUMBER; the charged payment
//                      becomes a pending "PREPAY" order of the customer the contact block names
//                      (with declineCards: AUTHSTATUS "DECLINED" and no order)
//     OrderSub         a new order (ORDERID 1000, 1001, ...), CONFNUMBER, PRICE as a quote of
//                      ChargeForRecipients (NumRecipients for a Bulk TIN order), AUTHSTATUS,
//                      AUTHCODE, DUPLICATE "N"; an OrderHash seen before (without IgnoreDupeHash
//                      "Y") is a duplicate: DUPLICATE "Y" with the first order's values, nothing
//                      new is kept. An accepted order is pending for the processing side.
//     ListBTINPOrders  the Bulk TIN results waiting: ORDERID, FILEID, TTLPRICES per item
//     GetBTINResult    a file: RealFileName and the result's Base64 lines in SubmittedFile
//     SetBTINOrder     marks a result retrieved; NumProcessed
//   processing side
//     ListPOrders      the pending orders: ORDERID, SUBMISSIONTYPE, TTLPRICES, NUMPAYEES,
//                      WHOSTAMP, DATESTAMP
//     GetOrder         a file: the order's tags (UserID, contact, PrintMail, SecureFileDeliv,
//                      DateStamp, TTLPrices) in its first lines, then the file the customer sent;
//                      with <PrePay>Y</PrePay> a text reply of the service's record of the
//                      prepayment: CustomerID and UserID (the contact block's e-mail address), the
//                      customer's contact tags, CCFirstName, CCLastName, CCNum (masked), ExpDate,
//                      ResponseCode, AvsCode, TransID, RecvDate, Amount
//     SetPOrders       marks an order retrieved; NumProcessed
//     SendEM           keeps the e-mail; a plain success reply
//     PostSecFile      keeps the file; one of Type "BTIN" becomes a result of the order its
//                      OrderID names, waiting for the customer
//
// A request with another token or PageName, or an XMLReq that is not one line of Base64, gets an
// error reply. It runs on the test's own thread: the client's local event loop serves it.
class FakeProcessingService
{
public:
    FakeProcessingService();
    ~FakeProcessingService();

    // https://127.0.0.1:<port>/index.php
    QString url() const;
    // The PEM of its (trusted) certificate.
    QString caFile() const;
    // Points the program here (sProcessingURL and TARNWICK_PROCESSING_URL, TARNWICK_SERVICE_CA_FILE)
    // until destruction.
    void use();

    struct Request
    {
        QString serverToken, pageName, action, xml;
        QByteArray file;
        QString fileName;
        // The form's field names as they came, in order; the XMLReq field as sent.
        QStringList fields;
        QByteArray xmlReq;
        bool multipart = false;
        qsizetype fileSize = 0;
    };
    QList<Request> requests() const;

    // A fixed reply body for an action, instead of the modelled one.
    void setReply(const QString& action, const QString& body);
    // A reply made by the test for an action (the whole body, as bytes); none gives the modelled
    // reply back.
    void setHandler(const QString& action, std::function<QByteArray(const Request&)> handler);

    enum class Fault
    {
        None,
        Refused, // the program is sent to a port where nothing listens: the connection is refused
        UntrustedCertificate, // a certificate the program was not told to trust
        Timeout, // the request is taken and never answered
        Http500, // status 500 with a short body
        EmptyBody, // status 200, no body
        HtmlBody, // status 200, an HTML page
        LowerCaseTags, // the modelled reply with <twkdoc> in lower case
        MalformedXml, // the modelled reply cut before its last end tag
        ErrorReply, // <Error> with its code and text (kErrorCode, kErrorText)
        GarbageBase64, // file replies carry a payload that is not Base64
        MissingParts, // replies keep their elements but lose their values
        EndlessBody, // status 200 and a body that never ends, sent as fast as it is taken
        Trickle // status 200 and a body of one byte every trickle interval, for ever
    };
    void setFault(Fault fault);
    static inline const QString kErrorCode = QStringLiteral("5001");
    static inline const QString kErrorText = QStringLiteral("The request could not be processed");

    // The pause between the bytes of Fault::Trickle (2 seconds unless set).
    void setTrickleInterval(int msecs);
    // The body bytes the hostile faults sent so far.
    qint64 streamedBytes() const;

    // Whether the files sent are kept in requests() and orders() (by default they are); their size
    // is kept either way. A service taking many large orders is kept from filling the memory.
    void setKeepUploads(bool keep);
    // Any other path than /index.php takes the request whole and answers 200 with no body, without
    // reading it: the yardstick of a bare transfer.
    QString rawUrl() const;

    // What the modelled replies use.
    void setAmountDue(const QString& amount);
    void setDeclineCards(bool decline);
    void addBTINResult(
        const QString& orderId, const QString& fileId, const QString& realFileName, const QByteArray& content);
    // "orderId/fileId" marked by SetBTINOrder.
    QStringList retrievedBTIN() const;
    // "orderId/fileId" of every result held, added or posted, in order.
    QStringList btinResults() const;

    struct Order
    {
        QString orderId, confNumber, price, hash, submissionType, xml;
        QByteArray file;
        QString fileName;
    };
    // Orders and prepayments accepted, in order.
    QList<Order> orders() const;
    // Adds an order waiting for the processing side; file is what GetOrder delivers after the tags.
    void addPendingOrder(const Order& order);
    // Order ids marked by SetPOrders.
    QStringList retrievedOrders() const;
    // SendEM and PostSecFile requests received.
    QList<Request> emails() const;
    QList<Request> secureFiles() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
