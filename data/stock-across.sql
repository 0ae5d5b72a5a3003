-- How many stickers go across the sheet of each installed label stock. A
-- stock that already says keeps its value; run at install, upgrade and copy.
UPDATE LabelInfo SET across = 2 WHERE LabelID = 1 AND across IS NULL;
UPDATE LabelInfo SET across = 3 WHERE LabelID = 2 AND across IS NULL;
UPDATE LabelInfo SET across = 2 WHERE LabelID = 3 AND across IS NULL;
