#pragma once

#include <QString>

// Where the database is, read from "sqlite:/absolute/path/file.db" or
// "postgresql://user:password@host:port/dbname".
class DatabaseUrl
{
public:
    enum Kind { Invalid, Sqlite, Postgres };

    // Parses the text; an invalid result carries a message that says what is wrong.
    static DatabaseUrl parse(const QString &text);
    // The URL the driver uses: the application property "DatabaseUrl" when it is
    // set (even empty), else the environment variable VARKOLIN_DATABASE_URL, else
    // a file in the user's data folder.
    static QString configured();

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind != Invalid; }
    QString error() const { return m_error; }

    QString path() const { return m_path; }
    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    QString databaseName() const { return m_databaseName; }
    // The URL with the password masked, fit for messages and logs; an
    // invalid URL too is shown without anything that may be a password.
    QString display() const { return m_display; }

private:
    static DatabaseUrl invalid(const QString &shown, const QString &message);
    static QString masked(const QString &text);
    static DatabaseUrl parseSqlite(const QString &text);
    static DatabaseUrl parsePostgres(const QString &text);

    Kind m_kind = Invalid;
    QString m_error;
    QString m_path;
    QString m_host;
    int m_port = 5432;
    QString m_user;
    QString m_password;
    QString m_databaseName;
    QString m_display;
};
