-- Schema version 9: the history of a batch's files stays when the batch is deleted (its runs are
-- marked with who deleted it and when, under its id as it was), and a FIRE run records a digest
-- of what its files hold of each order and the payees its originals' file carries.
ALTER TABLE "TWKBatchFiles" ADD COLUMN "BatchGone" TEXT;
ALTER TABLE "TWKBatchFileOrders" ADD COLUMN "Digest" TEXT;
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
CREATE INDEX "TWKBatchFilePayeesPayer" ON "TWKBatchFilePayees" ("PayerTIN", "PayYear");
-- Runs recorded before a save as transmitted marked its file: a batch saved as transmitted went
-- out with its last written file, unless one of its files is marked already.
CREATE VIEW "BatchHeadersOfUpgrade" AS
    SELECT 'FIRE' AS "Kind", "BatchID", "TransState", "TransDate", "IRSOrderID" AS "FileID" FROM "TWKFBatches"
    UNION ALL SELECT 'PM', "BatchID", "TransState", "TransDate", "PMOrderID" FROM "TWKPMBatches";
UPDATE "TWKBatchFiles" SET "Transmitted" = (
    SELECT COALESCE(H."FileID", '') || {LINE_END} || COALESCE(H."TransDate", '') FROM "BatchHeadersOfUpgrade" H
    WHERE H."Kind" = "TWKBatchFiles"."Kind" AND H."BatchID" = "TWKBatchFiles"."BatchID")
WHERE "State" = 'D' AND "Transmitted" IS NULL
    AND EXISTS (SELECT 1 FROM "BatchHeadersOfUpgrade" H WHERE H."Kind" = "TWKBatchFiles"."Kind"
        AND H."BatchID" = "TWKBatchFiles"."BatchID" AND UPPER(TRIM(H."TransState")) = 'T')
    AND "Seq" = (SELECT MAX(L."Seq") FROM "TWKBatchFiles" L WHERE L."Kind" = "TWKBatchFiles"."Kind"
        AND L."BatchID" = "TWKBatchFiles"."BatchID" AND L."State" = 'D')
    AND NOT EXISTS (SELECT 1 FROM "TWKBatchFiles" M WHERE M."Kind" = "TWKBatchFiles"."Kind"
        AND M."BatchID" = "TWKBatchFiles"."BatchID" AND M."Transmitted" IS NOT NULL);
DROP VIEW "BatchHeadersOfUpgrade";
