#include "hostoptions.h"
#include "databaseurl.h"
#include "hostcontract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>

#include <dlfcn.h>

namespace {

const char databaseOption[] = "database";
const char userOption[] = "user";
const char passwordOption[] = "password";
const char langOption[] = "lang";
const char traceOption[] = "trace";
const char debugDbOption[] = "debug-db";
const char noStoredProcOption[] = "no-stored-proc";
const char driverOption[] = "driver";
const char moduleOption[] = "module";
const char repositoryOption[] = "repository";
const char screenshotOption[] = "screenshot";
const char showUnitOption[] = "show-unit";
const char showProductsOption[] = "show-products";

const char sqliteScheme[] = "sqlite:";

// The Varkolin library this program runs with, where the dynamic linker
// found it: in the build tree, or in the installation the program belongs to.
QString linkedLibrary()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&hostConnection), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

// A copy beside the program comes before the linked one.
QString locateLibrary(const QString &given)
{
    if (!given.isEmpty())
        return QFileInfo(given).absoluteFilePath();
    const QString linked = linkedLibrary();
    if (linked.isEmpty())
        return linked;
    const QString beside = QDir(QCoreApplication::applicationDirPath())
            .absoluteFilePath(QFileInfo(linked).fileName());
    return QFileInfo::exists(beside) ? beside : linked;
}

bool isSqliteUrl(const QString &url)
{
    return url.startsWith(QLatin1String(sqliteScheme), Qt::CaseInsensitive);
}

QString sqlitePath(const QString &url)
{
    QString path = url.mid(int(std::strlen(sqliteScheme)));
    if (path.startsWith(QLatin1String("///")))
        path = path.mid(2);
    return path;
}

// The driver wants an absolute path; a person on a command line means one
// relative to where they stand.
QString absoluteSqliteUrl(const QString &url)
{
    const QString path = sqlitePath(url);
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return url;
    return QLatin1String(sqliteScheme) + QDir::current().absoluteFilePath(path);
}

} // namespace

HostOptions::HostOptions()
{
    addOptions();
}

void HostOptions::addOptions()
{
    m_parser.setApplicationDescription(tr("Varkolin: the reference book of production sites."));
    m_parser.addHelpOption();
    m_parser.addOptions({
        {databaseOption, tr("Database to open: sqlite:/path/file.db or "
                            "postgresql://user:password@host:port/dbname. "
                            "Default: the demo database in the user's data folder."), tr("url")},
        {userOption, tr("Login name to log in with."), tr("name")},
        {passwordOption, tr("Password to log in with."), tr("text")},
        {langOption, tr("Language of the interface: ru or en."), tr("code")},
        {traceOption, tr("Append every SQL statement run to this file."), tr("file")},
        {debugDbOption, tr("Show database errors in message boxes.")},
        {noStoredProcOption, tr("Fetch inserted rows by identity instead of from the insert script.")},
        {driverOption, tr("Database driver library to load. Default: the first driver found "
                          "in the drivers folder beside the Varkolin library."), tr("file")},
        {moduleOption, tr("Module library to load."), tr("file")},
        {repositoryOption, tr("Folder with newer versions of the libraries; a library found "
                              "there with a higher version replaces the local one when loaded."),
         tr("folder")},
        {screenshotOption, tr("Save a picture of the main window to this PNG file and exit, "
                              "without asking anything."), tr("file")},
        {showUnitOption, tr("Open the editor of the unit with this name once the list is loaded; "
                            "with --screenshot the picture shows it."), tr("name")},
        {showProductsOption, tr("With --show-unit: open the dialog that adds a product to the unit; "
                                "with --screenshot the picture is of that dialog.")},
    });
}

HostOptions::Outcome HostOptions::parse(const QStringList &arguments)
{
    if (!m_parser.parse(arguments)) {
        m_error = m_parser.errorText();
        return Invalid;
    }
    if (m_parser.isSet(QStringLiteral("help")) || m_parser.isSet(QStringLiteral("help-all")))
        return ShowHelp;
    if (!m_parser.positionalArguments().isEmpty()) {
        m_error = tr("Unexpected argument: %1").arg(m_parser.positionalArguments().constFirst());
        return Invalid;
    }
    return readValues() ? Run : Invalid;
}

bool HostOptions::readValues()
{
    const QString lang = m_parser.value(langOption).trimmed().toLower();
    if (m_parser.isSet(langOption) && lang != QLatin1String("ru") && lang != QLatin1String("en")) {
        m_error = tr("--lang takes ru or en, not \"%1\".").arg(m_parser.value(langOption));
        return false;
    }
    // The library loads no translation for "DEFAULT": its texts stay as written.
    m_locale = lang.isEmpty() ? QStringLiteral("DEFAULT") : lang;
    if (m_parser.isSet(screenshotOption) && m_parser.value(screenshotOption).isEmpty()) {
        m_error = tr("--screenshot needs a file name.");
        return false;
    }
    m_screenshotFile = m_parser.value(screenshotOption);
    if (m_parser.isSet(showUnitOption) && m_parser.value(showUnitOption).trimmed().isEmpty()) {
        m_error = tr("--show-unit needs the name of a unit.");
        return false;
    }
    m_showUnit = m_parser.value(showUnitOption);
    m_showProducts = m_parser.isSet(showProductsOption);
    if (m_showProducts && m_showUnit.isEmpty()) {
        m_error = tr("--show-products needs --show-unit: the products are added to a unit.");
        return false;
    }
    m_user = m_parser.value(userOption);
    m_password = m_parser.value(passwordOption);
    m_credentialsGiven = m_parser.isSet(userOption) || m_parser.isSet(passwordOption);
    m_traceFile = m_parser.value(traceOption);
    m_debugDb = m_parser.isSet(debugDbOption);
    m_noStoredProc = m_parser.isSet(noStoredProcOption);
    m_driverFile = m_parser.value(driverOption);
    m_moduleFile = m_parser.value(moduleOption);
    m_repoPath = m_parser.value(repositoryOption);
    return chooseDatabase();
}

bool HostOptions::chooseDatabase()
{
    QString url = m_parser.value(databaseOption).trimmed();
    // An empty value is a mistake (an unset shell variable, say), not a
    // wish for the default database.
    if (m_parser.isSet(databaseOption) && url.isEmpty()) {
        m_error = tr("--database needs a database URL: sqlite:/path/file.db or "
                     "postgresql://user:password@host:port/dbname.");
        return false;
    }
    if (url.isEmpty())
        url = qEnvironmentVariable("VARKOLIN_DATABASE_URL").trimmed();
    m_defaultDatabase = url.isEmpty();
    if (!url.isEmpty()) {
        m_databaseUrl = isSqliteUrl(url) ? absoluteSqliteUrl(url) : url;
        return true;
    }
    // The driver's own default, spelled out so that the host knows it.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    m_databaseUrl = QLatin1String(sqliteScheme) + QDir(folder).absoluteFilePath(QStringLiteral("varkolin.db"));
    return true;
}

QString HostOptions::helpText() const
{
    return m_parser.helpText();
}

// Shown the way the driver shows it, so that no message of either shows a
// password, however the URL is mistyped.
QString HostOptions::databaseDisplay() const
{
    return DatabaseUrl::parse(m_databaseUrl).display();
}

QString HostOptions::sqliteFile() const
{
    if (!isSqliteUrl(m_databaseUrl))
        return QString();
    const QString path = sqlitePath(m_databaseUrl);
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

// The build tree keeps the translations beside the program; an installation
// keeps them in its share folder.
QString HostOptions::localeDir() const
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.absoluteFilePath(QStringLiteral("translations"));
    if (QFileInfo(beside).isDir())
        return beside;
    return QDir::cleanPath(programFolder.absoluteFilePath(QStringLiteral(VARKOLIN_TRANSLATIONS_PATH)));
}

QString HostOptions::driverFile() const
{
    return m_driverFile.isEmpty() ? QString() : QFileInfo(m_driverFile).absoluteFilePath();
}

QString HostOptions::driverFolder() const
{
    const QString moduleDir = QFileInfo(locateLibrary(QString())).absolutePath();
    return QDir(moduleDir).absoluteFilePath(QStringLiteral(VARKOLIN_DRIVER_FOLDER));
}

QString HostOptions::repoPath() const
{
    return m_repoPath.isEmpty() ? QString() : QFileInfo(m_repoPath).absoluteFilePath();
}

QString HostOptions::moduleFile() const
{
    return locateLibrary(m_moduleFile);
}

bool HostOptions::needsNoScreen(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--screenshot" || argument.startsWith("--screenshot=")
                || argument == "-h" || argument == "-?" || argument == "--help"
                || argument == "--help-all")
            return true;
    }
    return false;
}
