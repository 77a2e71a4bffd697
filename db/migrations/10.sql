-- Schema version 10: a file run records the machine it was made on, since only there can its
-- files be seen. Runs recorded before keep no machine (NULL).
ALTER TABLE "TWKBatchFiles" ADD COLUMN "Machine" TEXT;
