-- Schema version 8: the filed recipients by TIN, which a new original's save looks its payee up
-- in, apart from the pending rows of the same TIN.
CREATE INDEX "RecipientFiledTaxID" ON "Recipient" ("TaxID") WHERE {FILED_RECIPIENT};
