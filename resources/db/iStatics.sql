-- The statistics store, shipped empty. Every value is kept as text (counts as decimal text); the
-- readers take the columns by position, so the column order is part of the format.

CREATE TABLE staticEvent (
  userid         TEXT,
  eventName      TEXT,
  eventRelatedId TEXT,
  netWorking     TEXT,
  netType        TEXT,
  count          TEXT
);

CREATE TABLE staticPageView (
  averageTime     TEXT,
  userId          TEXT,
  currentViewCode TEXT,
  count           TEXT
);

CREATE TABLE staticJumpPageView (
  currentView TEXT,
  NextView    TEXT,
  count       TEXT,
  AllCount    TEXT
);

CREATE TABLE staticErrorRequest (
  errorReponseCode TEXT,
  requestUrl       TEXT,
  netWorking       TEXT,
  netType          TEXT,
  occurTime        TEXT,
  requestType      TEXT
);
