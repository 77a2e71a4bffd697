-- Schema version 18: the payees the FIRE runs filed are also found by the payer's TIN, the payment
-- year and the order, so that a run asks whether another order's payees were filed under its
-- payer and year by looking on either side of its own order, never through the rows its own order's
-- earlier runs filed.
CREATE INDEX "TWKBatchFilePayeesPayerOrder" ON "TWKBatchFilePayees" ("PayerTIN", "PayYear", "OrderID");
