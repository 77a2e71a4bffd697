-- Schema version 3: indexes for the program's own lists and joins. The recipient list of a
-- company reads in FormID, Seq order; filling a batch asks of each pending order whether it is a
-- member already. A database that already has them keeps its own.
CREATE INDEX IF NOT EXISTS "RecipientCompanyList" ON "Recipient" ("CompanyID", "FormID", "Seq");
CREATE INDEX IF NOT EXISTS "TWKFBOrdersOrder" ON "TWKFBOrders" ("OrderID");
CREATE INDEX IF NOT EXISTS "TWKPMBOrdersOrder" ON "TWKPMBOrders" ("OrderID");
