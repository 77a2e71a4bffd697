-- Schema version 15: what a file run checks is found through indexes, not by reading the record of
-- every season. The payees the FIRE runs filed are found by the payer's TIN and payment year and the
-- payee's TIN, all three of which a payee filed before for another order shares with the new one.
-- The member orders of each run get a row each, found by the order: the runs recorded before get
-- theirs from the Members list they keep (the order ids between its commas).
DROP INDEX "TWKBatchFilePayeesPayee";
CREATE INDEX "TWKBatchFilePayeesFiled" ON "TWKBatchFilePayees" ("PayerTIN", "PayYear", "PayeeTIN");
CREATE TABLE "TWKBatchFileMembers" (
    "RunID" TEXT NOT NULL REFERENCES "TWKBatchFiles" ("RunID") ON DELETE CASCADE,
    "OrderID" TEXT NOT NULL,
    PRIMARY KEY ("RunID", "OrderID")
);
INSERT INTO "TWKBatchFileMembers" ("RunID", "OrderID")
    WITH RECURSIVE "S" ("RunID", "Members", "At", "Item") AS (
        SELECT "RunID", COALESCE("Members", '') || ',', 1, CAST('' AS TEXT) FROM "TWKBatchFiles"
        UNION ALL SELECT "RunID", "Members", "At" + 1, CASE WHEN SUBSTR("Members", "At", 1) = ',' THEN ''
            ELSE "Item" || SUBSTR("Members", "At", 1) END FROM "S" WHERE "At" <= LENGTH("Members"))
    SELECT DISTINCT "RunID", "Item" FROM "S" WHERE SUBSTR("Members", "At", 1) = ',' AND "Item" <> '';
CREATE INDEX "TWKBatchFileMembersOrder" ON "TWKBatchFileMembers" ("OrderID");
