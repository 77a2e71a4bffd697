-- Schema version 11: the ledger of what each payer has filed, which deleting a recipient, a batch or
-- a company does not take. It starts with the originals already filed here, each with the order it
-- went out with where the company sent one order only (the Orders rows do not say which order
-- carried which recipient).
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
    "DateStamp" TEXT
);
CREATE INDEX "FiledPayeesPayer" ON "FiledPayees" ("PayerTIN", "PayYear", "FormID");
CREATE INDEX "FiledPayeesPayee" ON "FiledPayees" ("PayeeTIN");
CREATE INDEX "FiledPayeesCompany" ON "FiledPayees" ("CompanyID");
INSERT INTO "FiledPayees" ("PayerTIN", "PayYear", "FormID", "PayeeTIN", "Encrypted", "Account", "OrderID",
    "CompanyID", "Seq")
SELECT CASE WHEN TRIM(COALESCE(C."RecordType", '')) = 'ORDERP' THEN ''
        ELSE TRIM(REPLACE(REPLACE(COALESCE(C."TaxID", ''), '-', ''), ' ', '')) END,
    TRIM(COALESCE(C."FormYear", '')), R."FormID", R."TaxID", R."Encrypted", COALESCE(R."AccountNum", ''),
    CASE WHEN (SELECT COUNT(DISTINCT O."OrderID") FROM "Orders" O
            WHERE O."CompanyID" = R."CompanyID" AND O."OrderType" = 'OS') = 1
        THEN (SELECT MIN(O."OrderID") FROM "Orders" O WHERE O."CompanyID" = R."CompanyID" AND O."OrderType" = 'OS')
    END,
    R."CompanyID", R."Seq"
FROM "Recipient" R JOIN "Company" C ON C."CompanyID" = R."CompanyID"
WHERE R."BatchID" = R."FormID" || '_Base' AND TRIM(COALESCE(R."TaxID", '')) <> '' AND {FILED_RECIPIENT};
