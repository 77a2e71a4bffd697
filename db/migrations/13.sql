-- Schema version 13: filed payees are told apart by their TINs' digits, however a road wrote them
-- ("40-0000011" is 400000011). The ledger's payer TINs become their digits (they were kept without
-- dashes and blanks only), and every row gets its payee TIN's digits beside the TIN as stored,
-- found by an index of their own. A row whose TIN is enciphered gets its digits enciphered too,
-- which only the program can do once the encryption password is given: they stay NULL until then,
-- and such a row is found by its TIN as stored meanwhile.
ALTER TABLE "FiledPayees" ADD COLUMN "PayeeDigits" TEXT;
UPDATE "FiledPayees" SET "PayerTIN" = (WITH RECURSIVE "D" ("At", "Kept") AS (SELECT 1, CAST('' AS TEXT)
        UNION ALL SELECT "At" + 1, "Kept" || CASE WHEN SUBSTR("FiledPayees"."PayerTIN", "At", 1)
            IN ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9') THEN SUBSTR("FiledPayees"."PayerTIN", "At", 1)
            ELSE '' END FROM "D" WHERE "At" <= LENGTH("FiledPayees"."PayerTIN"))
    SELECT "Kept" FROM "D" ORDER BY "At" DESC LIMIT 1);
UPDATE "FiledPayees" SET "PayeeDigits" = (WITH RECURSIVE "D" ("At", "Kept") AS (SELECT 1, CAST('' AS TEXT)
        UNION ALL SELECT "At" + 1, "Kept" || CASE WHEN SUBSTR("FiledPayees"."PayeeTIN", "At", 1)
            IN ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9') THEN SUBSTR("FiledPayees"."PayeeTIN", "At", 1)
            ELSE '' END FROM "D" WHERE "At" <= LENGTH("FiledPayees"."PayeeTIN"))
    SELECT "Kept" FROM "D" ORDER BY "At" DESC LIMIT 1)
WHERE COALESCE("Encrypted", 'N') <> 'Y';
CREATE INDEX "FiledPayeesPayeeDigits" ON "FiledPayees" ("PayeeDigits");
