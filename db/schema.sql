-- The Tarnwick 2012 database.
--
-- Portable SQL read by the program at its first start (and by the tests) to create a database
-- on SQLite or PostgreSQL. Rules that keep it portable:
--   * every identifier is double-quoted in its exact case, here and in every statement;
--   * form fields, stamps and indicators are TEXT, Seq and OrderID INTEGER;
--   * {BLOB} stands for the engine's byte type (BLOB on SQLite, BYTEA on PostgreSQL);
--   * each statement ends with ";" at the end of a line; lines starting with "--" are comments.
-- The 29 "<FormID>Detail" tables are generated from the form catalogue and created right after
-- this file, in the same transaction. A change to an existing database goes into
-- db/migrations/<version>.sql together with a higher DbSchema::CurrentVersion.

-- One row: the schema version the database was built or migrated to.
CREATE TABLE "SchemaVersion" (
    "Version" INTEGER NOT NULL
);
