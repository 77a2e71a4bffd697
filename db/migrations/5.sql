-- Schema version 5: the record of every batch file run. A database made before it has no record
-- of the files its batches wrote: saving such a batch as transmitted asks first.
CREATE TABLE IF NOT EXISTS "TWKBatchFiles" (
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
    PRIMARY KEY ("Kind", "BatchID", "Seq")
);
