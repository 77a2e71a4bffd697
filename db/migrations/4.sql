-- Schema version 4: an order is in at most one FIRE batch and at most one print-and-mail batch.
-- A unique key on OrderID of each member table holds the rule even when two operators save at
-- the same moment. An order already stored in two batches of a kind stops the upgrade: which of
-- its batches keeps it is the operator's call, so nothing is deleted here. The check lists every
-- such member row (its first column is the refusal's text, the second one line of the list; the
-- others only order the lines).
SELECT 'An order can be in one FIRE batch and one print-and-mail batch only, and these orders are in more than one batch of a kind. Take each order out of all but one of its batches (on the FIRE Files or PM Files screen of the program version that made this database), then open the database again:' AS "Refusal",
       'order ' || CAST(M."OrderID" AS TEXT) || ' in ' || M."Kind" || ' batch ' || M."BatchID" AS "Item",
       M."Kind", M."OrderID", M."BatchID"
FROM (SELECT 'FIRE' AS "Kind", F."OrderID", F."BatchID" FROM "TWKFBOrders" F
      WHERE F."OrderID" IN (SELECT "OrderID" FROM "TWKFBOrders" GROUP BY "OrderID" HAVING COUNT(*) > 1)
      UNION ALL
      SELECT 'print-and-mail' AS "Kind", P."OrderID", P."BatchID" FROM "TWKPMBOrders" P
      WHERE P."OrderID" IN (SELECT "OrderID" FROM "TWKPMBOrders" GROUP BY "OrderID" HAVING COUNT(*) > 1)) M
ORDER BY M."Kind", M."OrderID", M."BatchID";
DROP INDEX IF EXISTS "TWKFBOrdersOrder";
DROP INDEX IF EXISTS "TWKPMBOrdersOrder";
CREATE UNIQUE INDEX IF NOT EXISTS "TWKFBOrdersOneBatch" ON "TWKFBOrders" ("OrderID");
CREATE UNIQUE INDEX IF NOT EXISTS "TWKPMBOrdersOneBatch" ON "TWKPMBOrders" ("OrderID");
