-- Schema version 14: a file run records the id of the machine it was made on beside its host name,
-- since machines may share a name and only the machine a run was made on can see its files. Runs
-- recorded before keep no id (NULL) and are known by the host name alone.
ALTER TABLE "TWKBatchFiles" ADD COLUMN "MachineID" TEXT;
