-- One-time upgrade for a database made before: the index through which the
-- sales statistics pick one currency's order lines (and their period), and
-- through which the currency boxes step from one used currency to the next.
-- It may run again: the index is made only when it is not there yet. The
-- definition is the same as in schema.sql.
SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'ZAKAZLIST_EDOPLATI_ZDATE')) THEN
    EXECUTE STATEMENT 'CREATE INDEX ZAKAZLIST_EDOPLATI_ZDATE ON ZAKAZLIST (EDOPLATI, ZDATE)';
END^

SET TERM ; ^
