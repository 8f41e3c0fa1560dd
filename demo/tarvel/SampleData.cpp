// The demonstration's sample customer file, created on the first run.
#include "demo/tarvel/SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"
#include "framework/core/Exception.h"
#include "recordstore/ServerTables.h"

namespace tarveldemo {
namespace {

struct Customer {
    const char* CustNo;
    const char* Name;
    const char* City;
    const char* Phone;
};

// The names and cities are UTF-8, so they must be read with fromUtf8; the customer numbers are
// plain ASCII.
constexpr Customer Customers[] = {
    {"C0001", "陳怡君", "台北市", "02-2758-3321"}, {"C0002", "林志明", "新北市", "02-2961-4470"},
    {"C0003", "黃淑芬", "桃園市", "03-335-2186"},  {"C0004", "張家豪", "台中市", "04-2328-9015"},
    {"C0005", "李雅婷", "台南市", "06-221-7734"},  {"C0006", "王建宏", "高雄市", "07-536-1208"},
    {"C0007", "吳佩珊", "新竹市", "03-571-6642"},  {"C0008", "劉冠廷", "基隆市", "02-2423-5590"},
    {"C0009", "蔡宜蓁", "嘉義市", "05-227-3381"},  {"C0010", "楊凱文", "宜蘭縣", "03-932-4417"},
    {"C0011", "許美玲", "花蓮縣", "03-833-2069"},  {"C0012", "鄭宇翔", "屏東縣", "08-732-5546"},
    {"C0013", "謝欣怡", "彰化縣", "04-722-8183"},  {"C0014", "郭俊傑", "苗栗縣", "037-32-6675"},
    {"C0015", "洪詩涵", "南投縣", "049-222-4130"}, {"C0016", "曾柏翰", "雲林縣", "05-532-7798"},
    {"C0017", "邱靜宜", "台東縣", "089-32-5562"},  {"C0018", "廖承恩", "澎湖縣", "06-927-1143"},
    {"C0019", "賴思妤", "金門縣", "082-32-4478"},  {"C0020", "周文彬", "台北市", "02-2713-6609"},
    {"C0021", "徐雅雯", "新北市", "02-8671-2254"}, {"C0022", "蘇明哲", "台中市", "04-2452-3317"},
    {"C0023", "葉怡萱", "高雄市", "07-386-9021"},  {"C0024", "莊子豪", "桃園市", "03-425-7736"},
    {"C0025", "呂佳穎", "台南市", "06-298-4415"},
};

struct Field {
    const char* Name;
    int Size;
    bool Key;
};

// The size of CustNo fits numbers like C0001 exactly. The key flag also decides on nulls:
// FillCustomers passes its opposite as the null option, so CustNo must have a value and the other
// three may lack one.
constexpr Field Fields[] = {{"CustNo", 5, true}, {"Name", 20, false}, {"City", 10, false}, {"Phone", 16, false}};

// Removes a data file together with the log and journal files that may lie beside it. A file that
// does not exist is simply passed over.
void RemoveFileSet(const QString& Path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(Path + QLatin1String(suffix));
}

// Opens (creating when missing) the customer data and, when it holds no
// records, adds the sample customers.
void FillCustomers(const QString& AccessFile) {
    TTarvelDataSet data(nullptr);
    data.ResetFields();
    for (const Field& f : Fields)
        if (!data.AddField(QString::fromLatin1(f.Name), f.Size, f.Key, !f.Key, false, nullptr, QString(), QString(),
                           QString()))
            throw fw::Exception(QStringLiteral("The field %1 was refused").arg(QLatin1String(f.Name)));
    data.setAccessFile(AccessFile);
    data.setActive(true);
    if (!data.getActive())
        throw fw::Exception(QStringLiteral("Cannot open %1: %2")
                                .arg(QString::fromStdString(rs::RedactedDataName(AccessFile.toStdString())),
                                     data.Engine()->GetLastError()));
    if (data.Engine()->GetRecordCount() > 0) return;
    for (const Customer& c : Customers) {
        data.Append();
        data.FieldByName(QStringLiteral("CustNo"))->setAsString(QString::fromUtf8(c.CustNo));
        data.FieldByName(QStringLiteral("Name"))->setAsString(QString::fromUtf8(c.Name));
        data.FieldByName(QStringLiteral("City"))->setAsString(QString::fromUtf8(c.City));
        data.FieldByName(QStringLiteral("Phone"))->setAsString(QString::fromUtf8(c.Phone));
        if (!data.Post()) throw fw::Exception(QStringLiteral("Customer %1 was refused").arg(QLatin1String(c.CustNo)));
    }
    data.setActive(false);
}

}  // namespace

void EnsureSampleData(const QString& FileName) {
    // A table on a server: each save is whole on its own, so the table is
    // filled in place (when it is new or empty).
    if (rs::IsServerDataName(FileName.toStdString())) {
        FillCustomers(FileName);
        return;
    }
    if (QFileInfo::exists(FileName)) return;
    const QString partial = FileName + QStringLiteral(".partial");
    // Clears what an interrupted earlier run may have left, so that filling starts from nothing.
    RemoveFileSet(partial);
    try {
        FillCustomers(partial);
    } catch (...) {
        // The dataset in FillCustomers is already destroyed when this runs, so the files are no
        // longer held by it.
        RemoveFileSet(partial);
        throw;
    }
    // QFile::rename does not overwrite: if FileName has appeared in the meantime, it is kept and
    // the call fails.
    if (!QFile::rename(partial, FileName)) {
        RemoveFileSet(partial);
        throw fw::Exception(QStringLiteral("Cannot rename %1 to %2").arg(partial, FileName));
    }
    RemoveFileSet(partial);
}

}  // namespace tarveldemo
