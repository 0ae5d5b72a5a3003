-- Placard database schema, version 5. Placeholders in braces are filled per
-- engine: {KEY} a key the database assigns, {TEXT} text compared without
-- regard to case ({TEXT:n} at most n characters where the engine sizes text),
-- {CURRENCY} an exact amount, {DOUBLE} an 8-byte float.

CREATE TABLE Data (
    pkey {KEY},
    compid INTEGER,
    [key] {TEXT:60},
    stocknum {TEXT:50},
    vin {TEXT:50},
    yr {TEXT:10},
    model {TEXT:50},
    cartruck INTEGER,
    msrp {CURRENCY},
    servagree {TEXT:50},
    items INTEGER,
    total {DOUBLE},
    status INTEGER,
    destdel {DOUBLE},
    luser {TEXT:50},
    lupdate {TEXT:50},
    rowversion INTEGER NOT NULL DEFAULT 0
);
-- Status last, so the stock-number checks of active vehicles use it rather than DataStatus.
CREATE INDEX DataStock ON Data (compid, stocknum, status);
CREATE INDEX DataVin ON Data (compid, vin);
CREATE INDEX DataStatus ON Data (compid, status);

CREATE TABLE Details (
    pkey {KEY},
    compid INTEGER,
    id INTEGER,
    pos INTEGER,
    pn {TEXT:25},
    stocknum {TEXT:50}
);
CREATE INDEX DetailsId ON Details (id);

CREATE TABLE Items (
    pkey {KEY},
    compid INTEGER,
    pn {TEXT:25},
    [desc] {TEXT:255},
    amount {CURRENCY},
    pos INTEGER,
    status INTEGER,
    icnt INTEGER,
    luser {TEXT:50},
    lupdate {TEXT:50},
    rowversion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ItemsPn ON Items (compid, pn);

CREATE TABLE ItemDetails (
    pkey {KEY},
    seq INTEGER,
    pnkey INTEGER,
    [desc] {TEXT:255}
);
CREATE INDEX ItemDetailsOwner ON ItemDetails (pnkey, seq);

CREATE TABLE Models (
    pkey {KEY},
    compid INTEGER,
    model {TEXT:50},
    cartruck INTEGER,
    luser {TEXT:50},
    lupdate {TEXT:50}
);
CREATE INDEX ModelsCompany ON Models (compid, model);

CREATE TABLE Companies (
    pkey {KEY},
    s0 {TEXT},
    s1 {TEXT},
    s2 {TEXT},
    s3 {TEXT},
    s4 {TEXT},
    s5 {TEXT},
    s6 {TEXT},
    s7 {TEXT},
    s8 {TEXT},
    s9 {TEXT},
    s10 {TEXT},
    s11 {TEXT},
    s12 {TEXT},
    s13 {TEXT},
    s14 {TEXT},
    t0 INTEGER,
    t1 INTEGER,
    t2 INTEGER,
    t3 INTEGER,
    t4 INTEGER,
    t5 INTEGER,
    t6 INTEGER,
    t7 INTEGER,
    t8 INTEGER,
    t9 INTEGER,
    t10 INTEGER,
    t11 INTEGER,
    t12 INTEGER,
    t13 INTEGER,
    t14 INTEGER,
    t15 INTEGER,
    t16 INTEGER,
    t17 INTEGER,
    t18 INTEGER,
    t19 INTEGER,
    t20 INTEGER,
    t21 INTEGER,
    t22 INTEGER,
    t23 INTEGER,
    t24 INTEGER,
    qrtext {TEXT},
    printer {TEXT:255},
    rcol {DOUBLE},
    xadj {DOUBLE},
    yadj {DOUBLE},
    labelid INTEGER,
    lupdate {TEXT:50},
    rowversion INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE LabelInfo (
    LabelID {KEY},
    name {TEXT:100},
    height {DOUBLE},
    width {DOUBLE},
    orientation INTEGER,
    tray INTEGER,
    across INTEGER
);

CREATE TABLE PrintInfo (
    pkey {KEY},
    CompID INTEGER NOT NULL,
    LabelID INTEGER NOT NULL,
    seq INTEGER NOT NULL,
    type INTEGER,
    xl {DOUBLE},
    xr {DOUBLE},
    yb {DOUBLE},
    yt {DOUBLE},
    alignment INTEGER,
    font {TEXT:64},
    fontsize {DOUBLE},
    bold INTEGER,
    underline INTEGER,
    border INTEGER,
    borderwidth INTEGER,
    caps INTEGER
);
CREATE INDEX PrintInfoLayout ON PrintInfo (CompID, LabelID, seq);

CREATE TABLE DefPrintInfo (
    pkey {KEY},
    LabelID INTEGER NOT NULL,
    seq INTEGER NOT NULL,
    type INTEGER,
    xl {DOUBLE},
    xr {DOUBLE},
    yb {DOUBLE},
    yt {DOUBLE},
    alignment INTEGER,
    font {TEXT:64},
    fontsize {DOUBLE},
    bold INTEGER,
    underline INTEGER,
    border INTEGER,
    borderwidth INTEGER,
    caps INTEGER
);
CREATE INDEX DefPrintInfoLayout ON DefPrintInfo (LabelID, seq);

-- One row per print output whose vehicles were marked printed (a PDF file or
-- a printer job), written in the transaction that marks them. A row with
-- printed 0 stands for output that was withdrawn. After a failure, whether
-- the row is there tells whether the marking was stored.
CREATE TABLE PrintRuns (
    pkey {KEY},
    runid {TEXT:40} NOT NULL,
    filename {TEXT:255},
    printed INTEGER,
    luser {TEXT:50},
    lupdate {TEXT:50}
);
CREATE UNIQUE INDEX PrintRunsOnce ON PrintRuns (runid);

-- One row per sticker that came out, written with its vehicle's claim: what
-- the sticker showed (one element a line, tagged) and a fingerprint of it, so
-- a later look can tell whether the vehicle's sticker is still current.
CREATE TABLE PrintHistory (
    pkey {KEY},
    vehicle INTEGER NOT NULL,
    luser {TEXT:50},
    lupdate {TEXT:50},
    printer {TEXT:255},
    fingerprint {TEXT:64},
    content {TEXT}
);
CREATE INDEX PrintHistoryVehicle ON PrintHistory (vehicle, pkey);
