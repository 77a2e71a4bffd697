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
UPDATE "TWKBatchFiles" SET "Transmitted" = (
    SELECT COALESCE(H."IRSOrderID", '') || {LINE_END} || COALESCE(H."TransDate", '') FROM "TWKFBatches" H
    WHERE H."BatchID" = "TWKBatchFiles"."BatchID")
WHERE "Kind" = 'FIRE' AND "State" = 'D' AND "Transmitted" IS NULL
    AND EXISTS (SELECT 1 FROM "TWKFBatches" H WHERE H."BatchID" = "TWKBatchFiles"."BatchID"
        AND UPPER(TRIM(H."TransState")) = 'T')
    AND "Seq" = (SELECT MAX(L."Seq") FROM "TWKBatchFiles" L WHERE L."Kind" = 'FIRE'
        AND L."BatchID" = "TWKBatchFiles"."BatchID" AND L."State" = 'D')
    AND NOT EXISTS (SELECT 1 FROM "TWKBatchFiles" M WHERE M."Kind" = 'FIRE'
        AND M."BatchID" = "TWKBatchFiles"."BatchID" AND M."Transmitted" IS NOT NULL);
UPDATE "TWKBatchFiles" SET "Transmitted" = (
    SELECT COALESCE(H."PMOrderID", '') || {LINE_END} || COALESCE(H."TransDate", '') FROM "TWKPMBatches" H
    WHERE H."BatchID" = "TWKBatchFiles"."BatchID")
WHERE "Kind" = 'PM' AND "State" = 'D' AND "Transmitted" IS NULL
    AND EXISTS (SELECT 1 FROM "TWKPMBatches" H WHERE H."BatchID" = "TWKBatchFiles"."BatchID"
        AND UPPER(TRIM(H."TransState")) = 'T')
    AND "Seq" = (SELECT MAX(L."Seq") FROM "TWKBatchFiles" L WHERE L."Kind" = 'PM'
        AND L."BatchID" = "TWKBatchFiles"."BatchID" AND L."State" = 'D')
    AND NOT EXISTS (SELECT 1 FROM "TWKBatchFiles" M WHERE M."Kind" = 'PM'
        AND M."BatchID" = "TWKBatchFiles"."BatchID" AND M."Transmitted" IS NOT NULL);
