// The game's base library: one frame of 1,000 running tasks on one host beside
// 1,000 bare coroutines on a host (the task's own step over the scheduler's), and
// the encryption of local secrets of 64 KB, encrypted and decrypted, beside two
// Triple DES CFB-8 passes of OpenSSL's EVP over the same bytes; and one key looked
// up in the localized-text database through the SQLite wrapper (open, prepare, bind,
// step, the row as a table, close) beside the same calls made on SQLite directly.
// The server wire: a request body built, wrapped and checksummed beside zlib level 9,
// Base64 and two SHA-1 of the same text; an answer checked, inflated and read into
// its record beside two SHA-1, inflation and a RapidJSON document of the same bytes.
#include "bench/support/GameBenchSupport.h"

constexpr int kPlainBytes = 64 * 1024;

objrt::Coro Endless()
{
    for (;;)
        co_yield nullptr;
}

void BM_TaskStep(benchmark::State& state)
{
    Player& player = ThePlayer();
    objrt::Ref<UlviBase::TaskManager> host = UlviBase::Service::Get<UlviBase::TaskManager>();
    for (int i = 0; i < kTasks; ++i)
        UlviBase::Task::Create(Endless());
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
        player.fixture->Frame();
    host->StopAllCoroutines();
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_Baseline_BareCoroutines(benchmark::State& state)
{
    Player& player = ThePlayer();
    objrt::Ref<UlviBase::TaskManager> host = UlviBase::Service::Get<UlviBase::TaskManager>();
    for (int i = 0; i < kTasks; ++i)
        host->StartCoroutine(Endless());
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
        player.fixture->Frame();
    host->StopAllCoroutines();
    player.fixture->Frame();
    state.SetItemsProcessed(state.iterations() * kTasks);
}

std::string PlainText()
{
    std::string text(kPlainBytes - 1, 'x');
    for (int i = 0; i < kPlainBytes - 1; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

void BM_StringEncryption(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<System::String> plain = System::String::NewUtf8(PlainText());
    for (auto _ : state)
    {
        objrt::Ref<System::String> encrypted = VantaExtensions::EncryptionExtensions::Encrypt(plain);
        objrt::Ref<System::String> decrypted = VantaExtensions::EncryptionExtensions::Decrypt(encrypted);
        benchmark::DoNotOptimize(decrypted.Raw());
    }
    state.SetItemsProcessed(state.iterations() * kPlainBytes); // bytes of plain text
}

void Evp(bool encrypt, const unsigned char* key, const unsigned char* iv, const std::vector<unsigned char>& in,
         std::vector<unsigned char>& out)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_des_ede3_cfb8(), nullptr, key, iv, encrypt ? 1 : 0);
    int length = 0;
    int final = 0;
    EVP_CipherUpdate(ctx, out.data(), &length, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + length, &final);
    EVP_CIPHER_CTX_free(ctx);
}

void BM_Baseline_EvpTripleDesTwoPasses(benchmark::State& state)
{
    unsigned char key[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string text = PlainText();
    std::vector<unsigned char> plain(text.begin(), text.end());
    plain.resize(kPlainBytes, 1);
    std::vector<unsigned char> cipher(plain.size() + 16);
    std::vector<unsigned char> back(plain.size() + 16);
    for (auto _ : state)
    {
        Evp(true, key, iv, plain, cipher);
        cipher.resize(plain.size());
        Evp(false, key, iv, cipher, back);
        cipher.resize(plain.size() + 16);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetItemsProcessed(state.iterations() * kPlainBytes); // bytes of plain text
}

TextDatabase& TheDatabase()
{
    static TextDatabase s_Database;
    return s_Database;
}

constexpr const char* kLookup = "select en from localized_texts where TOKEN = ?";

void BM_SqliteLookup(benchmark::State& state)
{
    ThePlayer();
    TheDatabase();
    objrt::Ref<game::SqliteDatabase> db = objrt::New<game::SqliteDatabase>(System::String::NewUtf8("localized.sq"));
    objrt::Ref<System::String> query = System::String::NewUtf8(kLookup);
    objrt::Ref<game::SqliteDatabase::Values> values = game::SqliteDatabase::Values::New(1);
    (*values)[0] = System::String::NewUtf8("KEY_1234");
    for (auto _ : state)
    {
        objrt::Ref<game::DataTable> table = db->ExecuteQuery(query, values);
        benchmark::DoNotOptimize(table->get_Item(0)->get_Item(System::String::NewUtf8("en")).Raw());
    }
    state.SetItemsProcessed(state.iterations());
}

// The text service's first lookups of 1,000 keys: each key asked once after the
// database was configured afresh (the cache empty), held by no object.
void BM_SqlTextLookup(benchmark::State& state)
{
    ThePlayer();
    TheDatabase();
    // A managed list: a collection does not see references kept in a std::vector.
    using Keys = System::Collections::Generic::List<objrt::Ref<System::String>>;
    objrt::Handle<Keys> keys(objrt::New<Keys>());
    for (int i = 0; i < 1000; ++i)
        keys.Target()->Add(System::String::NewUtf8("KEY_" + std::to_string(i * 2)));
    objrt::Ref<System::String> name = System::String::NewUtf8("localized.sq");
    for (auto _ : state)
    {
        game::SqlText::ConfigureDb(name);
        objrt::Ref<Keys> list = keys.Target();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            benchmark::DoNotOptimize(game::SqlText::LoadSqlText(list->get_Item(i), nullptr).Raw());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The same 1,000 first lookups as a program on plain SQLite would make them: the database
// opened read-only as an unchanging file (no locks, no journal checks) and the query
// prepared once (as the service configures afresh each iteration), then each key bound,
// stepped and its text copied out, the statement reset for the next.
void BM_Baseline_SqlTextLookup(benchmark::State& state)
{
    const std::string path = TheDatabase().path;
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i)
        keys.push_back("KEY_" + std::to_string(i * 2));
    const std::string uri = "file:" + path + "?immutable=1";
    std::string text;
    for (auto _ : state)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT EN FROM localized_texts WHERE TOKEN = ?", -1, &statement, nullptr);
        for (const std::string& key : keys)
        {
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW)
                text.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            benchmark::DoNotOptimize(text.data());
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_Baseline_SqliteLookupRaw(benchmark::State& state)
{
    const std::string path = TheDatabase().path;
    const std::string key = "KEY_1234";
    for (auto _ : state)
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, kLookup, -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- the server wire

// The request's parameters: a battle result of a few dozen values.
objrt::Ref<UlviBase::Dict> WireParams()
{
    auto params = objrt::New<UlviBase::Dict>();
    for (int i = 0; i < 40; ++i)
        params->set_Item(System::String::NewUtf8("unit_" + std::to_string(i)), objrt::Box(int32_t{i * 37}));
    params->set_Item(System::String::NewUtf8("result"), System::String::NewUtf8("win"));
    return params;
}

const std::string kWireSalt = "0123456789012345678901234567890123456789012345678901234567890123456789ABCDE";

void PrepareWire()
{
    ThePlayer();
    // The default block as after login, without the device plugin's calls.
    auto saver = UlviBase::Service::Get<UlviBase::GameStateManager>();
    if (!saver->m_UB_DEFAULT)
    {
        auto block = objrt::Ref<game::UB_DEFAULT>::FromRaw(game::UB_DEFAULT::StaticClass()->NewRaw());
        block->device_token = System::String::NewUtf8("0f8fad5b-d9cb-469f-a165-70867728950e");
        block->device_type = 1;
        block->client_version = System::String::NewUtf8("1.1.9");
        saver->m_UB_DEFAULT = block;
    }
}

void BM_WireRequest(benchmark::State& state)
{
    PrepareWire();
    objrt::Ref<UlviBase::Dict> params = WireParams();
    for (auto _ : state)
    {
        objrt::Ref<System::String> text = UlviBase::UlviBaseUtilities::GetPostData(params, false, false, true);
        objrt::Ref<UlviBase::Bytes> body = UlviBase::wire::Wrap(UlviBase::wire::ToBytes(objrt::ToUtf8(text)));
        std::string sum = UlviBase::wire::Checksum(UlviBase::wire::View(body), kWireSalt);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations()); // requests
}

std::string Sha1Hex(std::string_view data)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    std::string hex;
    for (unsigned char b : digest)
    {
        hex.push_back("0123456789abcdef"[b >> 4]);
        hex.push_back("0123456789abcdef"[b & 15]);
    }
    return hex;
}

void BM_Baseline_WireRequest(benchmark::State& state)
{
    PrepareWire();
    std::string text = objrt::ToUtf8(UlviBase::UlviBaseUtilities::GetPostData(WireParams(), false, false, true));
    for (auto _ : state)
    {
        uLongf size = compressBound(static_cast<uLong>(text.size()));
        std::string z(size, '\0');
        compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), 9);
        std::string b64(4 * ((size + 2) / 3) + 1, '\0');
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), reinterpret_cast<const unsigned char*>(z.data()),
                                static_cast<int>(size));
        b64.resize(static_cast<size_t>(n));
        std::string sum = Sha1Hex(Sha1Hex(b64) + kWireSalt);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations()); // requests
}

std::string WireAnswerBytes()
{
    std::string json = R"({"status_data":{"status_no":0,"status_message":"","time":1797557584},"call_data":")";
    json += std::string(600, 'Q');
    json += R"(","config_data":{"_id":3,"live_version":"1.1.9","dlc_base_url":"http://127.0.0.1/","languages":"en,ja"}})";
    return UlviBase::wire::Deflate(json, 9);
}

void BM_WireAnswer(benchmark::State& state)
{
    ThePlayer();
    std::string raw = WireAnswerBytes();
    std::string sum = UlviBase::wire::Checksum(raw, kWireSalt);
    for (auto _ : state)
    {
        bool ok = UlviBase::AnswerChecksumMatches(raw, sum, kWireSalt);
        objrt::Ref<UlviBase::HttpResponse> answer = UlviBase::ReadGameAnswer(raw);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(answer.Raw());
    }
    state.SetItemsProcessed(state.iterations()); // answers
}

void BM_Baseline_WireAnswer(benchmark::State& state)
{
    std::string raw = WireAnswerBytes();
    std::string sum = Sha1Hex(Sha1Hex(raw) + kWireSalt);
    // A client reading answers one after another keeps its inflation buffer.
    std::vector<char> text(64 * 1024);
    for (auto _ : state)
    {
        bool ok = Sha1Hex(Sha1Hex(raw) + kWireSalt) == sum;
        uLongf size = static_cast<uLongf>(text.size());
        uncompress(reinterpret_cast<Bytef*>(text.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                   static_cast<uLong>(raw.size()));
        rapidjson::Document doc;
        doc.Parse(text.data(), size);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(doc.IsObject());
    }
    state.SetItemsProcessed(state.iterations()); // answers
}

BENCHMARK(BM_WireRequest)->Name("WireRequest/post_data_wrap_checksum");
BENCHMARK(BM_Baseline_WireRequest)->Name("Baseline/WireRequest/zlib9_base64_two_sha1");
BENCHMARK(BM_WireAnswer)->Name("WireAnswer/check_inflate_typed_read");
BENCHMARK(BM_Baseline_WireAnswer)->Name("Baseline/WireAnswer/two_sha1_inflate_rapidjson_dom");
BENCHMARK(BM_TaskStep)->Name("TaskStep/1000_running_tasks");
BENCHMARK(BM_Baseline_BareCoroutines)->Name("Baseline/TaskStep/1000_bare_coroutines");
BENCHMARK(BM_StringEncryption)->Name("StringEncryption/64KB_encrypt_decrypt");
BENCHMARK(BM_Baseline_EvpTripleDesTwoPasses)->Name("Baseline/StringEncryption/evp_3des_cfb8_two_passes");
BENCHMARK(BM_SqliteLookup)->Name("SqliteLookup/one_key_through_the_wrapper");
BENCHMARK(BM_Baseline_SqliteLookupRaw)->Name("Baseline/SqliteLookup/one_key_raw_sqlite3");
BENCHMARK(BM_SqlTextLookup)->Name("SqlTextLookup/1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_SqlTextLookup)->Name("Baseline/SqlTextLookup/1000_prepared_once_bind_step_reset")->Unit(benchmark::kMillisecond);
