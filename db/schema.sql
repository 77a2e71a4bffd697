-- The Tarnwick 2012 database.
--
-- Portable SQL read by the program at its first start (and by the tests) to create a database
-- on SQLite or PostgreSQL. Rules that keep it portable:
--   * every identifier is double-quoted in its exact case, here and in every statement;
--   * form fields, stamps and indicators are TEXT, Seq and OrderID INTEGER;
--   * {BLOB} stands for the engine's byte type (BLOB on SQLite, BYTEA on PostgreSQL);
--   * each statement ends with ";" at the end of a line; lines starting with "--" are comments.
-- The 29 "<FormID>Detail" tables are generated from the form catalogue and created right after
-- this file, in the same transaction. A change to an existing database goes into
-- db/migrations/<version>.sql together with a higher DbSchema::CurrentVersion.

-- One row: the schema version the database was built or migrated to.
CREATE TABLE "SchemaVersion" (
    "Version" INTEGER NOT NULL
);

-- Companies (payers and filers) and what hangs off them. A company delete or a change of its
-- CompanyID reaches its batches, recipients, their barcodes, additional information and form
-- details, and its logo, through the cascades below.
CREATE TABLE "Company" (
    "CompanyID" TEXT NOT NULL PRIMARY KEY,
    "RecordType" TEXT,
    "TWKOrderID" TEXT,
    "TaxID" TEXT,
    "Name1" TEXT,
    "Name2" TEXT,
    "Address1" TEXT,
    "Address2" TEXT,
    "City" TEXT,
    "State" TEXT,
    "ZipCode" TEXT,
    "TelephoneNumber" TEXT,
    "TelephoneExtension" TEXT,
    "FaxNumber" TEXT,
    "ForeignEntityInd" TEXT,
    "TransferAgentInd" TEXT,
    "LastFilingInd" TEXT,
    "DefaultForm" TEXT,
    "EMailAddress" TEXT,
    "WebSite" TEXT,
    "FormYear" TEXT,
    "EINType" TEXT,
    "CountryCode" TEXT,
    "ProvCode" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

CREATE TABLE "CompanyLogo" (
    "CompanyID" TEXT NOT NULL PRIMARY KEY
        REFERENCES "Company" ("CompanyID") ON DELETE CASCADE ON UPDATE CASCADE,
    "LogoImage" {BLOB},
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

CREATE TABLE "Batch" (
    "CompanyID" TEXT NOT NULL
        REFERENCES "Company" ("CompanyID") ON DELETE CASCADE ON UPDATE CASCADE,
    "FormID" TEXT NOT NULL,
    "BatchID" TEXT NOT NULL,
    "BatchName" TEXT,
    "Description" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("CompanyID", "FormID", "BatchID")
);

CREATE TABLE "Recipient" (
    "CompanyID" TEXT NOT NULL,
    "FormID" TEXT NOT NULL,
    "BatchID" TEXT NOT NULL,
    "Seq" INTEGER NOT NULL,
    "TaxID" TEXT,
    "Encrypted" TEXT,
    "TINType" TEXT,
    "NameControl" TEXT,
    "AccountNum" TEXT CHECK (length("AccountNum") <= 20),
    "OfficeCode" TEXT,
    "ForeignCountry" TEXT,
    "Name1" TEXT,
    "Name2" TEXT,
    "Address1" TEXT,
    "City" TEXT,
    "State" TEXT,
    "ZipCode" TEXT,
    "CorrectedReturn" TEXT,
    "BTINStatus" TEXT,
    "BTINResult" TEXT,
    "MailingStatus" TEXT,
    "PrintingStatus" TEXT,
    "EFileStatus" TEXT,
    "SysValidated" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    -- A correction copy's own original (the row it corrects, of the same company and form): its
    -- batch and Seq. Originals of two batches may share a Seq, so a copy stands at its original's
    -- Seq only where that is free in its correction batch. A copy without them (stored before they
    -- were kept, or brought by a document that has none) belongs to the base batch's row of its Seq.
    "OriginalBatchID" TEXT,
    "OriginalSeq" INTEGER,
    -- Raised by every write of the row (the trigger below); a guarded save compares it, since
    -- two saves within one second carry the same DateStamp.
    "ChangeCount" INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY ("CompanyID", "FormID", "BatchID", "Seq"),
    FOREIGN KEY ("CompanyID", "FormID", "BatchID") REFERENCES "Batch" ("CompanyID", "FormID", "BatchID")
        ON DELETE CASCADE ON UPDATE CASCADE
);
CREATE INDEX "RecipientTaxID" ON "Recipient" ("TaxID");
-- A new original's save looks for the payee's filed rows by TIN: only they are in this index, so
-- the pending rows of the TIN, however many a season's entry makes, are never read for it.
CREATE INDEX "RecipientFiledTaxID" ON "Recipient" ("TaxID") WHERE {FILED_RECIPIENT};
-- The recipient list of a company reads in FormID, Seq order.
CREATE INDEX "RecipientCompanyList" ON "Recipient" ("CompanyID", "FormID", "Seq");
-- The copies of an original are found by the original's key.
CREATE INDEX "RecipientOriginal" ON "Recipient" ("CompanyID", "FormID", "OriginalBatchID", "OriginalSeq");
{CHANGE_COUNTER "Recipient"}

CREATE TABLE "RecipientBarcode" (
    "CompanyID" TEXT NOT NULL,
    "FormID" TEXT NOT NULL,
    "BatchID" TEXT NOT NULL,
    "Seq" INTEGER NOT NULL,
    "Image" {BLOB},
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("CompanyID", "FormID", "BatchID", "Seq"),
    FOREIGN KEY ("CompanyID", "FormID", "BatchID", "Seq")
        REFERENCES "Recipient" ("CompanyID", "FormID", "BatchID", "Seq") ON DELETE CASCADE ON UPDATE CASCADE
);

CREATE TABLE "MiscInfo" (
    "CompanyID" TEXT NOT NULL,
    "FormID" TEXT NOT NULL,
    "BatchID" TEXT NOT NULL,
    "Seq" INTEGER NOT NULL,
    "Date1" TEXT, "Data1" TEXT, "Amt1" TEXT,
    "Date2" TEXT, "Data2" TEXT, "Amt2" TEXT,
    "Date3" TEXT, "Data3" TEXT, "Amt3" TEXT,
    "Date4" TEXT, "Data4" TEXT, "Amt4" TEXT,
    "Date5" TEXT, "Data5" TEXT, "Amt5" TEXT,
    "Date6" TEXT, "Data6" TEXT, "Amt6" TEXT,
    "Date7" TEXT, "Data7" TEXT, "Amt7" TEXT,
    "Date8" TEXT, "Data8" TEXT, "Amt8" TEXT,
    "Date9" TEXT, "Data9" TEXT, "Amt9" TEXT,
    "Date10" TEXT, "Data10" TEXT, "Amt10" TEXT,
    "Date11" TEXT, "Data11" TEXT, "Amt11" TEXT,
    "Date12" TEXT, "Data12" TEXT, "Amt12" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("CompanyID", "FormID", "BatchID", "Seq"),
    FOREIGN KEY ("CompanyID", "FormID", "BatchID", "Seq")
        REFERENCES "Recipient" ("CompanyID", "FormID", "BatchID", "Seq") ON DELETE CASCADE ON UPDATE CASCADE
);

-- Users, their rights and the program switches.
CREATE TABLE "Users" (
    "UserID" TEXT NOT NULL PRIMARY KEY,
    "UserPassword" TEXT,
    "FirstName" TEXT,
    "MiddleInitial" TEXT,
    "LastName" TEXT,
    "EMailAddress" TEXT,
    "Address1" TEXT,
    "Address2" TEXT,
    "City" TEXT,
    "State" TEXT,
    "ZipCode" TEXT,
    "Comment" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

-- A deleted user's rights go with it, so that a later user of the same name starts with none.
CREATE TABLE "UserPermissions" (
    "UserID" TEXT NOT NULL REFERENCES "Users" ("UserID") ON DELETE CASCADE ON UPDATE CASCADE,
    "PermID" TEXT NOT NULL,
    "PermValue" TEXT,
    "PermDescription" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("UserID", "PermID")
);

CREATE TABLE "Defaults" (
    "DefaultID" TEXT NOT NULL PRIMARY KEY,
    "Description" TEXT,
    "DValue" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

-- The customer's contact block: one row.
CREATE TABLE "Registration" (
    "FirstName" TEXT,
    "LastName" TEXT,
    "Address1" TEXT,
    "Address2" TEXT,
    "City" TEXT,
    "State" TEXT,
    "ZipCode" TEXT,
    "TaxID" TEXT,
    "TelephoneNumber" TEXT,
    "FaxNumber" TEXT,
    "EmailAddr" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

-- Envelope layouts: positions in twips, held as text.
CREATE TABLE "Envelopes" (
    "EnvID" TEXT NOT NULL PRIMARY KEY,
    "Description" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

CREATE TABLE "EnvelopeDetail" (
    "EnvID" TEXT NOT NULL PRIMARY KEY
        REFERENCES "Envelopes" ("EnvID") ON DELETE CASCADE ON UPDATE CASCADE,
    "CompanyImageY" TEXT, "CompanyImageX" TEXT,
    "CompanyName1Y" TEXT, "CompanyName1X" TEXT,
    "CompanyName2Y" TEXT, "CompanyName2X" TEXT,
    "CompanyAddress1Y" TEXT, "CompanyAddress1X" TEXT,
    "CompanyCSZY" TEXT, "CompanyCSZX" TEXT,
    "RecipBarcodeY" TEXT, "RecipBarcodeX" TEXT,
    "RecipName1Y" TEXT, "RecipName1X" TEXT,
    "RecipName2Y" TEXT, "RecipName2X" TEXT,
    "RecipAddress1Y" TEXT, "RecipAddress1X" TEXT,
    "RecipCSZY" TEXT, "RecipCSZX" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

-- The customer's ledger of payments and transmitted orders. CompanyID is "GLOBAL" for a payment,
-- so it is no foreign key; a company rename updates it explicitly.
CREATE TABLE "Orders" (
    "OrderID" INTEGER NOT NULL,
    "OrderSeq" INTEGER NOT NULL,
    "CompanyID" TEXT NOT NULL,
    "FormID" TEXT NOT NULL,
    "BatchID" TEXT NOT NULL,
    "OrderType" TEXT,
    "OrderDate" TEXT,
    "ConfNumber" TEXT,
    "RecipientCount" TEXT,
    "ContactFirstName" TEXT,
    "ContactLastName" TEXT,
    "ContactAddress1" TEXT,
    "ContactCity" TEXT,
    "ContactState" TEXT,
    "ContactZipCode" TEXT,
    "Tax" TEXT,
    "Price" TEXT,
    "TTLPrice" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("OrderID", "OrderSeq", "CompanyID", "FormID", "BatchID")
);

-- What each payer has filed: one row for every original a send carried, written as the send marks
-- it transmitted. A payee's return is told by the payer's TIN (its digits; blank for a company that
-- stands alone: a service order company or one without a TIN) and filing year, the form, the
-- payee's TIN (PayeeDigits: its digits, however the recipient row writes it) and the account number
-- as written. OrderID is the order it went out with
-- (NULL where a database upgraded from an older version did not know it), CompanyID, BatchID and Seq
-- the recipient it came from (the form's base batch, or another batch a program document brought). No foreign key: deleting a recipient, a batch or a company leaves the
-- row (a company delete marks it with who deleted the company and when, in CompanyGone), and a
-- company rename updates it explicitly. PayeeTIN, the TIN as the recipient row stores it, and
-- PayeeDigits are enciphered like the recipients' TINs while recipient encryption is on (Encrypted
-- "Y"), and the encryption switch rewrites them with them; PayeeDigits is NULL on a row enciphered
-- before the ledger kept the digits, until a session with the key fills it in.
CREATE TABLE "FiledPayees" (
    "PayerTIN" TEXT NOT NULL,
    "PayYear" TEXT NOT NULL,
    "FormID" TEXT NOT NULL,
    "PayeeTIN" TEXT NOT NULL,
    "Encrypted" TEXT,
    "Account" TEXT NOT NULL,
    "OrderID" INTEGER,
    "CompanyID" TEXT NOT NULL,
    "Seq" INTEGER NOT NULL,
    "CompanyGone" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    "PayeeDigits" TEXT,
    "BatchID" TEXT
);
CREATE INDEX "FiledPayeesPayer" ON "FiledPayees" ("PayerTIN", "PayYear", "FormID");
CREATE INDEX "FiledPayeesPayee" ON "FiledPayees" ("PayeeTIN");
CREATE INDEX "FiledPayeesPayeeDigits" ON "FiledPayees" ("PayeeDigits");
CREATE INDEX "FiledPayeesCompany" ON "FiledPayees" ("CompanyID");

-- Card numbers are kept masked to their last four digits; the security code is never stored.
CREATE TABLE "OrderReceipts" (
    "OrderID" INTEGER NOT NULL,
    "OrderSeq" INTEGER NOT NULL,
    "Seq" INTEGER NOT NULL,
    "CardType" TEXT,
    "CardNumber" TEXT,
    "CardExp" TEXT,
    "AuthStatus" TEXT,
    "AuthCode" TEXT,
    "Tax" TEXT,
    "Price" TEXT,
    "TTLPrice" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("OrderID", "OrderSeq", "Seq")
);

-- Bulk TIN Matching orders of a company and their stored result files.
CREATE TABLE "BTINResults" (
    "OrderID" INTEGER NOT NULL,
    "CompanyID" TEXT NOT NULL,
    "NumRecips" TEXT,
    "RecvDate" TEXT,
    "TransDate" TEXT,
    "Status" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("CompanyID", "OrderID")
);

CREATE TABLE "BTINResultDocs" (
    "CompanyID" TEXT NOT NULL,
    "OrderID" INTEGER NOT NULL,
    "DocName" TEXT,
    "XMLSourceDoc" {BLOB},
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("CompanyID", "OrderID")
);

-- The processing side: order files as received, orders, customers, payments, message texts,
-- order notes, and FIRE and print-and-mail batches with their members.
CREATE TABLE "TWKXMLDocs" (
    "OrderID" INTEGER NOT NULL PRIMARY KEY,
    "DocName" TEXT,
    "XMLSourceDoc" {BLOB},
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

CREATE TABLE "TWKOrders" (
    "OrderID" INTEGER NOT NULL PRIMARY KEY,
    "CompanyID" TEXT,
    "CustomerID" TEXT,
    "RecvDate" TEXT,
    "IRSTransState" TEXT,
    "IRSTransDate" TEXT,
    "IRSTransID" TEXT,
    "PrintMailState" TEXT,
    "ReqPrintMail" TEXT,
    "BTINState" TEXT,
    "ReqBTIN" TEXT,
    "ReqSpecFile" TEXT,
    "OrderStatus" TEXT,
    "OrderType" TEXT,
    "InternalComment" TEXT,
    "CCName" TEXT,
    "CCAddress1" TEXT,
    "CCZipCode" TEXT,
    "CCNumber" TEXT,
    "CCExpDate" TEXT,
    "TTLPrices" TEXT,
    "FilePassword" TEXT,
    "Payed" TEXT,
    "RefOrderID" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

CREATE TABLE "TWKCustomers" (
    "CustomerID" TEXT NOT NULL PRIMARY KEY,
    "Contact" TEXT,
    "FirstName" TEXT,
    "LastName" TEXT,
    "Address1" TEXT,
    "Address2" TEXT,
    "Country" TEXT,
    "City" TEXT,
    "State" TEXT,
    "ZipCode" TEXT,
    "TelephoneNumber" TEXT,
    "TelephoneExtension" TEXT,
    "FaxNumber" TEXT,
    "EmailAddress" TEXT,
    "InternalComment" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

CREATE TABLE "TWKPayments" (
    "OrderID" INTEGER NOT NULL PRIMARY KEY,
    "CustomerID" TEXT,
    "FirstName" TEXT,
    "LastName" TEXT,
    "CCNum" TEXT,
    "ExpDate" TEXT,
    "ResponseCode" TEXT,
    "AvsCode" TEXT,
    "TransID" TEXT,
    "RecvDate" TEXT,
    "Amount" TEXT,
    "InternalComment" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

CREATE TABLE "TWKEMessages" (
    "MsgID" TEXT NOT NULL PRIMARY KEY,
    "MsgType" TEXT,
    "Message" TEXT,
    "Comment" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

CREATE TABLE "TWKOrderNotes" (
    "OrderID" INTEGER NOT NULL,
    "Seq" INTEGER NOT NULL,
    "Message0" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("OrderID", "Seq")
);

-- Batch members are written by the batch screens themselves; renaming or deleting a header
-- leaves them alone. An order is in at most one batch of each kind: the unique key on OrderID of
-- each member table holds that also when two operators save at the same moment.
CREATE TABLE "TWKFBatches" (
    "BatchID" TEXT NOT NULL PRIMARY KEY,
    "TransState" TEXT,
    "TransDate" TEXT,
    "IRSOrderID" TEXT,
    "BatchDescription" TEXT,
    "BatchYear" TEXT,
    "OrderQty" TEXT,
    "Comment" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

CREATE TABLE "TWKFBOrders" (
    "BatchID" TEXT NOT NULL,
    "Seq" INTEGER NOT NULL,
    "OrderID" INTEGER,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("BatchID", "Seq")
);
-- Filling a batch asks of each pending order whether it is a member already.
CREATE UNIQUE INDEX "TWKFBOrdersOneBatch" ON "TWKFBOrders" ("OrderID");

CREATE TABLE "TWKPMBatches" (
    "BatchID" TEXT NOT NULL PRIMARY KEY,
    "TransState" TEXT,
    "TransDate" TEXT,
    "PMOrderID" TEXT,
    "BatchDescription" TEXT,
    "BatchYear" TEXT,
    "OrderQty" TEXT,
    "Comment" TEXT,
    "WhoStamp" TEXT,
    "DateStamp" TEXT
);

CREATE TABLE "TWKPMBOrders" (
    "BatchID" TEXT NOT NULL,
    "Seq" INTEGER NOT NULL,
    "OrderID" INTEGER,
    "WhoStamp" TEXT,
    "DateStamp" TEXT,
    PRIMARY KEY ("BatchID", "Seq")
);
CREATE UNIQUE INDEX "TWKPMBOrdersOneBatch" ON "TWKPMBOrders" ("OrderID");

-- One row per batch file run: what a FIRE or print-and-mail batch file holds, so a batch is saved
-- as transmitted only when its last file holds what the batch holds, and a run stopped before it
-- finished is named as one whose files must not be uploaded. RunID is the run's own key, which no
-- other run ever takes (not even one of a batch deleted and made again under the same id). Kind is
-- "FIRE" or "PM"; Seq orders a batch's runs (a run takes the next number when it begins and again
-- when its files get their names, so the last file written has the highest); State "W" while the
-- run writes (or after it was stopped), "D" once its files have their names. Files holds the run's
-- file paths, one a line; Members the batch's member orders the files hold, in Seq order.
-- Transmitted, set when the batch was saved as transmitted with this run's files as its last ones:
-- the batch's file id and Trans Date then. BatchGone, set when the batch was deleted (who, a line
-- end, when): the record stays under the batch's id as it was, so that what its files held of each
-- order is still known; the runs of a batch are those without it. Machine, the host name of the
-- machine the run was made on, and MachineID, that machine's id (as machines may share a name; NULL
-- for runs recorded before either was kept): the files of a stopped run can be seen to be gone only
-- there.
CREATE TABLE "TWKBatchFiles" (
    "RunID" TEXT NOT NULL PRIMARY KEY,
    "Kind" TEXT NOT NULL,
    "BatchID" TEXT NOT NULL,
    "Seq" INTEGER NOT NULL,
    "State" TEXT NOT NULL,
    "Files" TEXT,
    "Payees" INTEGER,
    "Members" TEXT,
    "Started" TEXT,
    "Finished" TEXT,
    "WhoStamp" TEXT,
    "Transmitted" TEXT,
    "BatchGone" TEXT,
    "Machine" TEXT,
    "MachineID" TEXT
);
CREATE INDEX "TWKBatchFilesBatch" ON "TWKBatchFiles" ("Kind", "BatchID");

-- The member orders of each run, one row each, as its Members column lists them: what finds the runs
-- that hold an order without reading every run of the record.
CREATE TABLE "TWKBatchFileMembers" (
    "RunID" TEXT NOT NULL REFERENCES "TWKBatchFiles" ("RunID") ON DELETE CASCADE,
    "OrderID" TEXT NOT NULL,
    PRIMARY KEY ("RunID", "OrderID")
);
CREATE INDEX "TWKBatchFileMembersOrder" ON "TWKBatchFileMembers" ("OrderID");

-- What a run filed of each order. A FIRE run: its payee records and payment year, and Digest, the
-- SHA-256 (Base64) of its payer and payee records as written, which a save as transmitted compares
-- with what the file would hold now. A print-and-mail run (and a FIRE run recorded before digests),
-- read when it began: the order's payees (its company's Recipient rows), the last stamp of those rows
-- and of the company's row, the sum of the payees' change counters (a change within the stamp's
-- second shows there) and the company's filing year, compared with what is stored then.
CREATE TABLE "TWKBatchFileOrders" (
    "RunID" TEXT NOT NULL REFERENCES "TWKBatchFiles" ("RunID") ON DELETE CASCADE,
    "OrderID" INTEGER NOT NULL,
    "Payees" INTEGER,
    "Latest" TEXT,
    "Changes" INTEGER,
    "FormYear" TEXT,
    "Digest" TEXT,
    PRIMARY KEY ("RunID", "OrderID")
);

-- The payees a FIRE run's originals' file carries, each by what the IRS tells one payee's return by:
-- the payer's TIN and the payment year, the form, the payee's TIN and the account number as the file
-- holds them. The file holds a TIN as its nine digits (a payee's TIN applied for as blanks), so the
-- TINs here are their digits however the recipient row wrote them. A run about to file a payee as an
-- original that an earlier file carried for another order asks first, finding the earlier rows by
-- its payer's TIN and year and the payee's TIN, once it found by the payer's TIN, year and order
-- that another order filed under them at all. PayeeTIN is enciphered like the recipients' TINs
-- while recipient encryption is on (Encrypted "Y"), and the encryption switch rewrites it with them.
CREATE TABLE "TWKBatchFilePayees" (
    "RunID" TEXT NOT NULL REFERENCES "TWKBatchFiles" ("RunID") ON DELETE CASCADE,
    "OrderID" INTEGER NOT NULL,
    "PayerTIN" TEXT NOT NULL,
    "PayYear" TEXT NOT NULL,
    "FormID" TEXT NOT NULL,
    "PayeeTIN" TEXT NOT NULL,
    "Account" TEXT NOT NULL,
    "Encrypted" TEXT,
    PRIMARY KEY ("RunID", "OrderID", "PayerTIN", "PayYear", "FormID", "PayeeTIN", "Account")
);
CREATE INDEX "TWKBatchFilePayeesFiled" ON "TWKBatchFilePayees" ("PayerTIN", "PayYear", "PayeeTIN");
CREATE INDEX "TWKBatchFilePayeesPayerOrder" ON "TWKBatchFilePayees" ("PayerTIN", "PayYear", "OrderID");

-- One row whose content is not used: the row source of reports that take their values elsewhere.
CREATE TABLE "Forms" (
    "Item" TEXT
);
INSERT INTO "Forms" ("Item") VALUES ('1');
