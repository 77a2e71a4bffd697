-- Schema version 17: a correction copy names its own original, since originals of two batches (the
-- form's base batch and one a program document brought, each numbered from Seq 1) may share a Seq.
-- A copy stored before names none, and keeps belonging to the base batch's row of its Seq; where
-- exactly one corrected original of another batch stands at its Seq with the copy's TIN, that one
-- made it, and it is named.
ALTER TABLE "Recipient" ADD COLUMN "OriginalBatchID" TEXT;
ALTER TABLE "Recipient" ADD COLUMN "OriginalSeq" INTEGER;
CREATE INDEX "RecipientOriginal" ON "Recipient" ("CompanyID", "FormID", "OriginalBatchID", "OriginalSeq");
UPDATE "Recipient" SET "OriginalSeq" = "Seq", "OriginalBatchID" = (SELECT O."BatchID" FROM "Recipient" O
        WHERE O."CompanyID" = "Recipient"."CompanyID" AND O."FormID" = "Recipient"."FormID"
        AND O."Seq" = "Recipient"."Seq" AND O."TaxID" = "Recipient"."TaxID"
        AND O."CorrectedReturn" IN ('B-G', 'B-GC')
        AND O."BatchID" NOT IN (O."FormID" || '_Base', O."FormID" || '_CorrectionG', O."FormID" || '_CorrectionC'))
WHERE "CorrectedReturn" IN ('G', 'C')
    AND "BatchID" IN ("FormID" || '_CorrectionG', "FormID" || '_CorrectionC')
    AND 1 = (SELECT COUNT(*) FROM "Recipient" O
        WHERE O."CompanyID" = "Recipient"."CompanyID" AND O."FormID" = "Recipient"."FormID"
        AND O."Seq" = "Recipient"."Seq" AND O."TaxID" = "Recipient"."TaxID"
        AND O."CorrectedReturn" IN ('B-G', 'B-GC')
        AND O."BatchID" NOT IN (O."FormID" || '_Base', O."FormID" || '_CorrectionG', O."FormID" || '_CorrectionC'));
-- The ledger of filed payees kept the originals of base batches only before version 16: the
-- originals filed in any other batch that is no correction batch enter it now, as a send would
-- have put them there (the order they went out with where their company sent one order only), so
-- that deleting one does not free its payee for a second original.
INSERT INTO "FiledPayees" ("PayerTIN", "PayYear", "FormID", "PayeeTIN", "Encrypted", "Account", "OrderID",
    "CompanyID", "Seq", "PayeeDigits", "BatchID")
SELECT CASE WHEN TRIM(COALESCE(C."RecordType", '')) = 'ORDERP' THEN '' ELSE (WITH RECURSIVE "D" ("At", "Kept") AS (
            SELECT 1, CAST('' AS TEXT)
            UNION ALL SELECT "At" + 1, "Kept" || CASE WHEN SUBSTR(COALESCE(C."TaxID", ''), "At", 1)
                IN ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9') THEN SUBSTR(C."TaxID", "At", 1) ELSE '' END
            FROM "D" WHERE "At" <= LENGTH(COALESCE(C."TaxID", '')))
        SELECT "Kept" FROM "D" ORDER BY "At" DESC LIMIT 1) END,
    TRIM(COALESCE(C."FormYear", '')), R."FormID", R."TaxID", R."Encrypted", COALESCE(R."AccountNum", ''),
    CASE WHEN (SELECT COUNT(DISTINCT O."OrderID") FROM "Orders" O
            WHERE O."CompanyID" = R."CompanyID" AND O."OrderType" = 'OS') = 1
        THEN (SELECT MIN(O."OrderID") FROM "Orders" O WHERE O."CompanyID" = R."CompanyID" AND O."OrderType" = 'OS')
    END,
    R."CompanyID", R."Seq",
    CASE WHEN COALESCE(R."Encrypted", 'N') <> 'Y' THEN (WITH RECURSIVE "D" ("At", "Kept") AS (
            SELECT 1, CAST('' AS TEXT)
            UNION ALL SELECT "At" + 1, "Kept" || CASE WHEN SUBSTR(R."TaxID", "At", 1)
                IN ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9') THEN SUBSTR(R."TaxID", "At", 1) ELSE '' END
            FROM "D" WHERE "At" <= LENGTH(R."TaxID"))
        SELECT "Kept" FROM "D" ORDER BY "At" DESC LIMIT 1) END,
    R."BatchID"
FROM "Recipient" R JOIN "Company" C ON C."CompanyID" = R."CompanyID"
WHERE R."BatchID" NOT IN (R."FormID" || '_Base', R."FormID" || '_CorrectionG', R."FormID" || '_CorrectionC')
    AND TRIM(COALESCE(R."TaxID", '')) <> '' AND {FILED_RECIPIENT}
    AND NOT EXISTS (SELECT 1 FROM "FiledPayees" L WHERE L."CompanyGone" IS NULL AND L."CompanyID" = R."CompanyID"
        AND L."FormID" = R."FormID" AND L."BatchID" = R."BatchID" AND L."Seq" = R."Seq");
