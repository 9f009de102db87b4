-- Order numbers and order saves shared by several workstations.
--
-- ZAKAZHEAD_NUMZAKAZ: the order heads by number, highest first, so that the
-- next number (the highest plus one) and "is this number taken" read one
-- index entry instead of every order line.
--
-- ORDERSAVELOCK: one row that every order save updates first, in its own
-- transaction. Saves from different workstations thus take turns: a save
-- that checks whether its number is free, or whether the lines it replaces
-- are still the ones its user saw, cannot be overtaken by another save
-- between the check and its commit.
--
-- The heads' trigger that lets an order save drop a replaced order's heads
-- at once comes with HeadsBatch.sql, which runs after this script.
--
-- Every statement may run again: the index and the table are made only when
-- missing, the row only when absent. New databases get the same from the
-- template, which runs this script after the order heads' one.

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'ZAKAZHEAD_NUMZAKAZ')) THEN
    EXECUTE STATEMENT 'CREATE DESCENDING INDEX ZAKAZHEAD_NUMZAKAZ ON ZAKAZHEAD (NUMZAKAZ)';
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ORDERSAVELOCK')) THEN
    EXECUTE STATEMENT '
      CREATE TABLE ORDERSAVELOCK (
        ID    INTEGER NOT NULL PRIMARY KEY,
        SAVES BIGINT NOT NULL)';
END^

EXECUTE BLOCK AS
BEGIN
  EXECUTE STATEMENT 'UPDATE OR INSERT INTO ORDERSAVELOCK (ID, SAVES)
    VALUES (1, COALESCE((SELECT SAVES FROM ORDERSAVELOCK WHERE ID = 1), 0)) MATCHING (ID)';
END^

SET TERM ; ^
