-- Schema version 16: the ledger of filed payees names the batch of each filed original, as an
-- original stands in the form's base batch or in another batch a program document brought. The
-- rows kept before were all of base batches.
ALTER TABLE "FiledPayees" ADD COLUMN "BatchID" TEXT;
UPDATE "FiledPayees" SET "BatchID" = "FormID" || '_Base';
