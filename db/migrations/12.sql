-- Schema version 12: the payees the FIRE runs filed are found by the payee's TIN, so that a run's
-- check of the payees filed before for another order reads what its own payees were filed as, not
-- everything its payers filed in the season.
DROP INDEX "TWKBatchFilePayeesPayer";
CREATE INDEX "TWKBatchFilePayeesPayee" ON "TWKBatchFilePayees" ("PayeeTIN", "PayerTIN");
