#include "databaseurl.h"
#include "sqlliteral.h"
#include "sqltext.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtTest>

class tst_SqlText : public QObject
{
    Q_OBJECT
private slots:
    void bindsWholeTokensOutsideQuotes_data();
    void bindsWholeTokensOutsideQuotes();
    void neverRewritesBoundText();
    void normalizesAndSplits_data();
    void normalizesAndSplits();
    void writesLiterals_data();
    void writesLiterals();
    void convertsValues_data();
    void convertsValues();
    void parsesDatabaseUrls_data();
    void parsesDatabaseUrls();

private:
    const QSqlDriver *sqliteDriver();
};

const QSqlDriver *tst_SqlText::sqliteDriver()
{
    if (!QSqlDatabase::contains(QStringLiteral("literals")))
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("literals"));
    return QSqlDatabase::database(QStringLiteral("literals"), false).driver();
}

void tst_SqlText::bindsWholeTokensOutsideQuotes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "WHERE id = :id" << "id" << "WHERE id = 5";
    QTest::newRow("twice") << "( :id , :id )" << "id" << "( 5 , 5 )";
    QTest::newRow("longer name untouched") << "a = :id_unit AND b = :id" << "id"
                                           << "a = :id_unit AND b = 5";
    QTest::newRow("shorter name not matched") << "a = :id" << "id_unit" << "a = :id";
    QTest::newRow("in string") << "SELECT ':id', :id" << "id" << "SELECT ':id', 5";
    QTest::newRow("in doubled quotes") << "SELECT 'it''s :id', :id" << "id" << "SELECT 'it''s :id', 5";
    QTest::newRow("in identifier") << "SELECT \":id\" FROM t WHERE x = :id" << "id"
                                   << "SELECT \":id\" FROM t WHERE x = 5";
    QTest::newRow("in line comment") << "SELECT :id -- :id\n, :id" << "id" << "SELECT 5 -- :id\n, 5";
    QTest::newRow("in block comment") << "/* :id */ :id" << "id" << "/* :id */ 5";
    QTest::newRow("in dollar quotes") << "$f$ :id $f$ :id" << "id" << "$f$ :id $f$ 5";
    QTest::newRow("escape string") << "E'\\' :id' :id" << "id" << "E'\\' :id' 5";
    QTest::newRow("cast is not a parameter") << "SELECT x::id, :id" << "id" << "SELECT x::id, 5";
    QTest::newRow("glued to a word") << "SELECT a:id" << "id" << "SELECT a:id";
    QTest::newRow("followed by semicolon") << "WHERE id = :id;" << "id" << "WHERE id = 5;";
    QTest::newRow("case matters") << "WHERE id = :ID" << "id" << "WHERE id = :ID";
    QTest::newRow("unterminated string") << "SELECT ':id" << "id" << "SELECT ':id";
}

void tst_SqlText::bindsWholeTokensOutsideQuotes()
{
    QFETCH(QString, sql);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(SqlText::bindParameter(sql, name, QStringLiteral("5")), expected);
}

// A value is bound as quoted text; a later binding must not find parameters
// inside it, or data would change the statement.
void tst_SqlText::neverRewritesBoundText()
{
    const QSqlDriver *driver = sqliteDriver();
    QString sql = QStringLiteral("UPDATE t SET a = :a , b = :b WHERE id = :id");
    sql = SqlText::bindParameter(sql, QStringLiteral("a"), sqlLiteral(QStringLiteral("x :b ' :id"), driver));
    sql = SqlText::bindParameter(sql, QStringLiteral("b"), sqlLiteral(QStringLiteral("--"), driver));
    sql = SqlText::bindParameter(sql, QStringLiteral("id"), sqlLiteral(7, driver));
    QCOMPARE(sql, QStringLiteral("UPDATE t SET a = 'x :b '' :id' , b = '--' WHERE id = 7"));
}

// Normalizing (a single expected text) readies a statement for token
// splitting; splitting cuts a script into statements.
void tst_SqlText::normalizesAndSplits_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("normalize: line breaks and tabs") << "SELECT a,\n\tb\r\nFROM t" << QStringList{"SELECT a,  b  FROM t"};
    QTest::newRow("normalize: kept inside quotes") << "SELECT 'a\nb'\n" << QStringList{"SELECT 'a\nb'"};
    QTest::newRow("normalize: line comment") << "SELECT a -- why\nFROM t" << QStringList{"SELECT a   FROM t"};
    QTest::newRow("normalize: comment marker in text") << "SELECT '--x'" << QStringList{"SELECT '--x'"};
    QTest::newRow("normalize: block comment") << "SELECT /* a\nb */ 1" << QStringList{"SELECT   1"};
    QTest::newRow("normalize: parameter before semicolon") << "WHERE id = :id;" << QStringList{"WHERE id = :id ;"};
    QTest::newRow("normalize: parameter before tab") << "WHERE id = :id\t;" << QStringList{"WHERE id = :id ;"};
    QTest::newRow("normalize: semicolon after literal") << "SELECT 1;" << QStringList{"SELECT 1;"};
    QTest::newRow("two") << "SELECT 1; SELECT 2;" << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("no final semicolon") << "SELECT 1;\nSELECT 2" << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("semicolon in string") << "INSERT INTO t VALUES ('a;b'); SELECT 2"
                                         << QStringList{"INSERT INTO t VALUES ('a;b')", "SELECT 2"};
    QTest::newRow("semicolon in comment") << "SELECT 1 -- a;b\n; SELECT 2"
                                          << QStringList{"SELECT 1 -- a;b", "SELECT 2"};
    QTest::newRow("only comments dropped") << "SELECT 1; -- end\n/* x; */" << QStringList{"SELECT 1"};
    QTest::newRow("dollar body")
            << "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql; SELECT f();"
            << QStringList{"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql",
                           "SELECT f()"};
    QTest::newRow("tagged dollar body")
            << "DO $b$ BEGIN PERFORM '$$;'; END $b$; SELECT 1"
            << QStringList{"DO $b$ BEGIN PERFORM '$$;'; END $b$", "SELECT 1"};
    QTest::newRow("sqlite trigger body")
            << "CREATE TEMP TRIGGER t BEFORE INSERT ON a BEGIN SELECT CASE WHEN 1 THEN RAISE(ABORT, 'x;') END; "
               "UPDATE b SET c = 1; END; SELECT 1;"
            << QStringList{"CREATE TEMP TRIGGER t BEFORE INSERT ON a BEGIN SELECT CASE WHEN 1 THEN RAISE(ABORT, 'x;') END; "
                           "UPDATE b SET c = 1; END",
                           "SELECT 1"};
    QTest::newRow("postgres trigger")
            << "CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW EXECUTE FUNCTION f(); SELECT 1"
            << QStringList{"CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW EXECUTE FUNCTION f()", "SELECT 1"};
    QTest::newRow("transaction words") << "BEGIN; SELECT 1; END;" << QStringList{"BEGIN", "SELECT 1", "END"};
}

void tst_SqlText::normalizesAndSplits()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    if (QByteArray(QTest::currentDataTag()).startsWith("normalize: "))
        QCOMPARE(QStringList{SqlText::normalize(script)}, expected);
    else
        QCOMPARE(SqlText::splitStatements(script), expected);
}

void tst_SqlText::writesLiterals_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("invalid") << QVariant() << "NULL";
    QTest::newRow("null text") << QVariant(QString()) << "NULL";
    QTest::newRow("null int") << QVariant(QVariant::Int) << "NULL";
    QTest::newRow("int") << QVariant(-42) << "-42";
    QTest::newRow("longlong") << QVariant(Q_INT64_C(9007199254740993)) << "9007199254740993";
    QTest::newRow("double") << QVariant(2.5) << "2.5";
    QTest::newRow("nan") << QVariant(qQNaN()) << "'NaN'";
    QTest::newRow("bool") << QVariant(true) << "1";
    QTest::newRow("quotes doubled") << QVariant(QStringLiteral("O'Brien")) << "'O''Brien'";
    QTest::newRow("backslash kept") << QVariant(QStringLiteral("a\\b")) << "'a\\b'";
    QTest::newRow("bytes as blob") << QVariant(QByteArray("\x00\xff", 2)) << "X'00ff'";
    QTest::newRow("date") << QVariant(QDate(2026, 3, 1)) << "'2026-03-01'";
    QTest::newRow("invalid date") << QVariant(QDate()) << "NULL";
    QTest::newRow("list as text") << QVariant(QStringList{"a'b"}) << "'a''b'";
    // SQLite's decoder took an unpaired surrogate and the unit after it as one
    // character, swallowing the closing quote; it ends the text at NUL.
    const QChar text[] = {QChar(0xDC00), QChar(0xD800), QChar('\''), QChar(0), QChar(0xFFFF),
                          QChar(0xD83C), QChar(0xDFED), QChar(0xD800)};
    QTest::newRow("text made valid") << QVariant(QString(text, 8))
                                     << QString::fromUtf8("'\uFFFD\uFFFD''\uFFFD\uFFFD🏭\uFFFD'");
}

void tst_SqlText::writesLiterals()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(sqlLiteral(value, sqliteDriver()), expected);
}

void tst_SqlText::convertsValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("sqlite true") << QVariant(1) << int(QMetaType::Bool) << QVariant(true);
    QTest::newRow("sqlite false") << QVariant(Q_INT64_C(0)) << int(QMetaType::Bool) << QVariant(false);
    QTest::newRow("text t") << QVariant(QStringLiteral("t")) << int(QMetaType::Bool) << QVariant(true);
    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << int(QMetaType::Bool) << QVariant(false);
    QTest::newRow("not a bool") << QVariant(QStringLiteral("maybe")) << int(QMetaType::Bool) << QVariant();
    QTest::newRow("text date") << QVariant(QStringLiteral("2026-12-06")) << int(QMetaType::QDate)
                               << QVariant(QDate(2026, 12, 6));
    QTest::newRow("sqlite datetime") << QVariant(QStringLiteral("2026-12-06 10:20:30"))
                                     << int(QMetaType::QDateTime)
                                     << QVariant(QDateTime(QDate(2026, 12, 6), QTime(10, 20, 30)));
    QTest::newRow("not a date") << QVariant(QStringLiteral("soon")) << int(QMetaType::QDate) << QVariant();
    QTest::newRow("text number") << QVariant(QStringLiteral("17")) << int(QMetaType::LongLong)
                                 << QVariant(Q_INT64_C(17));
    QTest::newRow("not a number") << QVariant(QStringLiteral("x17")) << int(QMetaType::LongLong) << QVariant();
    QTest::newRow("null stays null") << QVariant(QVariant::String) << int(QMetaType::QString) << QVariant();
}

void tst_SqlText::convertsValues()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QVariant, expected);
    const QVariant converted = convertValue(value, type);
    QCOMPARE(converted.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(converted.userType(), type);
        QCOMPARE(converted, expected);
    }
}

void tst_SqlText::parsesDatabaseUrls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail");
    QTest::newRow("sqlite") << "sqlite:/var/data/app.db" << int(DatabaseUrl::Sqlite) << "/var/data/app.db";
    QTest::newRow("sqlite url form") << "sqlite:///var/data/app.db" << int(DatabaseUrl::Sqlite) << "/var/data/app.db";
    QTest::newRow("sqlite relative") << "sqlite:data/app.db" << int(DatabaseUrl::Invalid) << "absolute";
    QTest::newRow("sqlite empty") << "sqlite:" << int(DatabaseUrl::Invalid) << "absolute";
    QTest::newRow("postgres") << "postgresql://u:p%40ss@db.local:6543/prod" << int(DatabaseUrl::Postgres)
                              << "u|p@ss|db.local|6543|prod";
    QTest::newRow("postgres default port") << "postgres://u@h/d" << int(DatabaseUrl::Postgres) << "u||h|5432|d";
    QTest::newRow("postgres no database") << "postgresql://u@h:5432" << int(DatabaseUrl::Invalid) << "must name one database";
    QTest::newRow("postgres no host") << "postgresql:///d" << int(DatabaseUrl::Invalid) << "no server host";
    QTest::newRow("postgres bad port") << "postgresql://u:secret@h:99999/d" << int(DatabaseUrl::Invalid) << "malformed";
    QTest::newRow("unknown scheme") << "mysql://u@h/d" << int(DatabaseUrl::Invalid) << "Unsupported database URL \"mysql\"";
    QTest::newRow("garbage") << "::::" << int(DatabaseUrl::Invalid) << "Unsupported";
    QTest::newRow("empty") << "" << int(DatabaseUrl::Invalid) << "expected sqlite:";
    // Mistyped URLs with a password: which part is the password cannot be
    // known, but none of it may be shown.
    QTest::newRow("password without host") << "postgresql://u:secretpw/db" << int(DatabaseUrl::Invalid) << "malformed";
    QTest::newRow("@ in password") << "postgresql://u:p@secret@h/d" << int(DatabaseUrl::Invalid) << "malformed";
    QTest::newRow("/ in password") << "postgresql://u:x/secret@h/d" << int(DatabaseUrl::Invalid) << "malformed";
    QTest::newRow("no slashes") << "postgresql:u:secret@h/d" << int(DatabaseUrl::Invalid) << "Unsupported";
    QTest::newRow("sqlite with password") << "sqlite://u:secret@h/d" << int(DatabaseUrl::Invalid) << "absolute";
    QTest::newRow("password in the query") << "postgresql://u@h/d?password=secret" << int(DatabaseUrl::Postgres)
                                           << "u||h|5432|d";
}

void tst_SqlText::parsesDatabaseUrls()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, detail);
    const DatabaseUrl url = DatabaseUrl::parse(text);
    QCOMPARE(int(url.kind()), kind);
    if (kind == DatabaseUrl::Sqlite) {
        QCOMPARE(url.path(), detail);
    } else if (kind == DatabaseUrl::Postgres) {
        QCOMPARE(QStringList({url.user(), url.password(), url.host(), QString::number(url.port()),
                              url.databaseName()}).join(QLatin1Char('|')), detail);
    } else {
        QVERIFY2(url.error().contains(detail), qPrintable(url.error()));
    }
    // A message shows the URL; it must never show the password.
    for (const QString &shown : {url.display(), url.error()})
        QVERIFY2(!shown.contains(QLatin1String("secret")) && !shown.contains(QLatin1String("p@ss")), qPrintable(shown));
}

QTEST_GUILESS_MAIN(tst_SqlText)
#include "tst_sqltext.moc"
