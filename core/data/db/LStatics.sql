-- The host's article statistics: page times and the events on each page. All values are text.
CREATE TABLE IF NOT EXISTS staticEvent (
  literatureID TEXT,
  userID TEXT,
  eventName TEXT,
  eventTime TEXT,
  BeginTime TEXT,
  description TEXT
);
CREATE TABLE IF NOT EXISTS staticPageView (
  stateTime TEXT,
  userId TEXT,
  literatureId TEXT,
  startTime TEXT,
  endTime TEXT
);
