/*
 * Checks the path from encoded parameter bytes to typed records in a store. FileBuilder makes
 * small files in memory, the loader registers their records in the fixture's store, and the
 * accessors read them back. Other tests go through mounted resources and the asset loader, which
 * adds a status to the same work. Damaged input must be refused or read within its bytes, and the
 * translation hook, which is shared by the whole process, is cleared around each test.
 */
#include "engine/assets/resources.h"
#include "framework/parameters/parameter_accessors.h"
#include "framework/parameters/parameter_asset_loader.h"
#include "framework/parameters/parameter_localization_handler.h"
#include "framework/parameters/parameter_validation.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <Parameter_generated.h>
#include <gmock/gmock.h>

#include <random>

namespace {

using namespace ZunderParameters;
using Quillbrook::Core::Parameters::ParameterLocalizationHandler;
using Quillbrook::Core::Parameters::ParameterManager;
namespace ParameterAssetLoaderProvider = Quillbrook::Core::Parameters::AssetLoader::ParameterAssetLoaderProvider;
using Quillbrook::Core::Parameters::AssetLoader::ParameterAssetLoaderStatus;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

/// Encodes a parameter file the way the build's encoder does.
class FileBuilder {
public:
  // The offsets in the three lists below are positions inside this builder and mean nothing in
  // another, so they have to stay together.
  flatbuffers::FlatBufferBuilder builder;
  std::vector<flatbuffers::Offset<Tables::CurrencyInfo>> currencies;
  std::vector<flatbuffers::Offset<Tables::CurrencyParameters>> settings;
  std::vector<flatbuffers::Offset<Tables::ExampleMapsInfo>> maps;

  // A null identifier or name leaves that field out of the record, which the tests of missing
  // identifiers and absent fields depend on. The icon and the float are the same for all
  // currencies built here.
  FileBuilder& Currency(const char* identifier, const char* name = nullptr, int amount = 0) {
    currencies.push_back(Tables::CreateCurrencyInfoDirect(builder, identifier, "UI/Icons/Coin", name, amount, 0.5f));
    return *this;
  }

  FileBuilder& Settings(const char* premium, int cost) {
    settings.push_back(Tables::CreateCurrencyParametersDirect(builder, premium, cost));
    return *this;
  }

  FileBuilder& Map(const char* identifier, const char* intInt) {
    maps.push_back(Tables::CreateExampleMapsInfoDirect(builder, identifier, intInt));
    return *this;
  }

  // Called last, since finishing closes the buffer around its root. An empty list is passed as 0,
  // which leaves its field out of the root instead of writing a list of length zero; the arrays
  // collection is left out in the same way.
  std::string Bytes(bool sizePrefixed = false) {
    const auto root = Tables::CreateRootCollection(builder, currencies.empty() ? 0 : builder.CreateVector(currencies),
                                                   settings.empty() ? 0 : builder.CreateVector(settings), 0,
                                                   maps.empty() ? 0 : builder.CreateVector(maps));
    // The prefixed form puts a four-byte length in front, so everything after it sits four bytes
    // further on than in a plain file.
    if (sizePrefixed) {
      Tables::FinishSizePrefixedRootCollectionBuffer(builder, root);
    } else {
      Tables::FinishRootCollectionBuffer(builder, root);
    }
    // The size is given because the encoded bytes contain zeros, at which a plain C string would
    // end.
    return std::string(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());
  }
};

// Keeps the order and the repeats of the store's own listing, so a test can tell a replaced record
// from one added twice.
std::vector<std::string> CurrencyIds(const ParameterManager& store) {
  std::vector<std::string> ids;
  for (CurrencyInfo currency : store.GetParameters<CurrencyInfo>())
    ids.push_back(CurrencyInfo_Public::Identifier(currency).value_or("(none)"));
  return ids;
}

struct ParameterFile : testing::Test {
  ParameterManager store;
  GeneratedParameterDataLoader loader;

  // The delegate is static and outlives the fixture. Clearing it before a test guards against what
  // ran earlier, and clearing it afterwards drops a lambda whose captured locals are gone.
  void SetUp() override { ParameterLocalizationHandler::GlobalTranslateStringDelegate = nullptr; }
  void TearDown() override { ParameterLocalizationHandler::GlobalTranslateStringDelegate = nullptr; }
};

TEST_F(ParameterFile, TheShippedFileLoadsFromItsResourceAndPassesValidation) {
  // The content folder is a sibling of the executable's folder: for /build/bin/test it is
  // /build/content. Going by the running executable makes the test independent of the working
  // directory.
  Engine::Resources::Mount({std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "content"});
  const auto assets = ParameterAssetLoaderProvider::CreateParameterAssetLoader();
  assets->LoadData(store, loader);
  ASSERT_EQ(assets->Status(), ParameterAssetLoaderStatus::Loaded);

  const auto diamond = store.GetParameter<CurrencyInfo>("diamond");
  ASSERT_TRUE(diamond);
  EXPECT_EQ(CurrencyInfo_Public::Icon(*diamond), "UI/Icons/Gem");
  EXPECT_EQ(CurrencyInfo_Public::InitialAmount(*diamond), 10);
  EXPECT_FLOAT_EQ(CurrencyInfo_Public::ExampleFloat(*diamond), 3.75f);
  // The order is that of the loaded records, not alphabetical: "cash" stands first and "diamond"
  // last.
  EXPECT_THAT(CurrencyIds(store), ElementsAre("cash", "star", "key", "gem", "lives", "diamond"));
  const auto settings = store.GetKeyValueParameter<CurrencyParameters>();
  ASSERT_TRUE(settings);
  EXPECT_EQ(CurrencyParameters_Public::PremiumCurrency(*settings), "diamond");
  EXPECT_EQ(CurrencyParameters_Public::ExpediteCostPerHour(*settings), 12);

  const auto arrays = store.GetParameter<ExampleArraysInfo>("harbour_arrays");
  ASSERT_TRUE(arrays);
  EXPECT_EQ(ExampleArraysInfo_Public::ShortArrayLength(*arrays), 3u);
  EXPECT_EQ(ExampleArraysInfo_Public::ShortArray(*arrays, 2), 3);
  EXPECT_EQ(ExampleArraysInfo_Public::IntArray(*arrays, 1), 20);
  // Ten thousand million does not fit in 32 bits, so a narrowed read would show here.
  EXPECT_EQ(ExampleArraysInfo_Public::LongArray(*arrays, 0), 10000000000);
  EXPECT_FLOAT_EQ(ExampleArraysInfo_Public::FloatArray(*arrays, 1), 1.25f);
  EXPECT_EQ(ExampleArraysInfo_Public::MoreNamesLocalizationKey(*arrays, 1), "example.name.crab");
  // Index 3 has to raise an error; the accessor may not read on past the list.
  EXPECT_THROW(ExampleArraysInfo_Public::IntArray(*arrays, 3), Engine::ArgumentError);

  const auto maps = store.GetParameter<ExampleMapsInfo>("harbour_maps");
  ASSERT_TRUE(maps);
  EXPECT_THAT(ExampleMapsInfo_Public::IntIntMapDict(*maps), ElementsAre(Pair(1, 2), Pair(3, 4)));
  EXPECT_THAT(ExampleMapsInfo_Public::StringFloatMapDict(*maps),
              ElementsAre(Pair("speed", 0.5f), Pair("scale", 1.25f)));
  EXPECT_THAT(ExampleMapsInfo_Public::StringIntMapDict(*maps), ElementsAre(Pair("gold", 5), Pair("gems", 2)));
  EXPECT_THAT(ExampleMapsInfo_Public::StringStringMapDict(*maps),
              ElementsAre(Pair("greeting", "ahoy"), Pair("farewell", "fair winds")));

  const auto vectors = store.GetParameter<ExampleVectorsInfo>("harbour_vectors");
  ASSERT_TRUE(vectors);
  EXPECT_EQ(ExampleVectorsInfo_Public::IntegerVectorExample(*vectors), glm::ivec3(1, 2, 3));
  EXPECT_EQ(ExampleVectorsInfo_Public::FloatVectorExample(*vectors), Engine::Vec3(0.5f, 1.5f, -2.0f));
  EXPECT_EQ(ExampleVectorsInfo_Public::ArrayIntegerVectorExampleLength(*vectors), 2u);
  EXPECT_EQ(ExampleVectorsInfo_Public::ArrayIntegerVectorExample(*vectors, 1), glm::ivec3(4, 5, 6));
  EXPECT_EQ(ExampleVectorsInfo_Public::ArrayFloatVectorExample(*vectors, 0), Engine::Vec3(0.5f, 1.0f, -2.0f));

  Quillbrook::Core::Parameters::Validation::ErrorMap errors;
  const Quillbrook::Core::Parameters::Validation::ParameterManagerValidator validator(
      Quillbrook::Core::Parameters::Validation::ParameterManagerValidator::
          SearchProjectAndConstructAllParameterValidators());
  EXPECT_TRUE(validator.IsValidParameterManager(store, errors));
  EXPECT_TRUE(errors.empty());
}

TEST_F(ParameterFile, AMissingResourceFailsTheLoaderWithAnErrorLine) {
  Testing::LogCapture log;
  const Testing::TemporaryFolder empty;
  Engine::Resources::Mount({empty.Path()});
  const auto assets = ParameterAssetLoaderProvider::CreateParameterAssetLoader();
  assets->LoadData(store, loader);
  // A resource that cannot be found is reported through the status and the log, without an
  // exception. Damaged content, in the next test, throws instead.
  EXPECT_EQ(assets->Status(), ParameterAssetLoaderStatus::Failed);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("Load data for IMutableParameterManager, cannot find parameter file "
                                            "GeneratedParameterData/Parameter"));
}

TEST_F(ParameterFile, ADamagedResourceIsAnErrorThatLeavesTheLoaderLoading) {
  const Testing::TemporaryFolder content;
  // Twenty bytes are enough for the resource to be found and opened but not for a whole file.
  content.Write("GeneratedParameterData/Parameter.bin", FileBuilder().Currency("cash").Bytes().substr(0, 20));
  Engine::Resources::Mount({content.Path()});
  const auto assets = ParameterAssetLoaderProvider::CreateParameterAssetLoader();
  EXPECT_THROW(assets->LoadData(store, loader), Engine::FormatError);
  // The exception leaves LoadData before the status moves on, so a caller that catches it must not
  // wait for Loaded or Failed.
  EXPECT_EQ(assets->Status(), ParameterAssetLoaderStatus::Loading);
}

TEST_F(ParameterFile, ACutOrDamagedFileIsRefusedOrReadInsideItsBytes) {
  // One record of three kinds, so cuts and damage can fall in several tables and their strings.
  const std::string whole =
      FileBuilder().Currency("cash", "currency.cash.name", 5).Settings("cash", 1).Map("m", "1:2").Bytes();
  ParameterManager complete;
  loader.LoadData(complete, whole);
  // Only the padding at the end may go; any other cut is refused before anything is registered.
  for (size_t length = 0; length < whole.size(); ++length) {
    // A new store for each length keeps records of one attempt from hiding what the next one
    // registered.
    ParameterManager fresh;
    try {
      loader.LoadData(fresh, whole.substr(0, length));
      // A shortened file may load if at most four bytes are gone, and must then give the same
      // currencies as the whole one.
      EXPECT_GE(length, whole.size() - 4);
      EXPECT_EQ(CurrencyIds(fresh), CurrencyIds(complete));
    } catch (const Engine::FormatError&) {
      // Refusal has to come before registration, so no currency may be left behind by a file that
      // was turned away.
      EXPECT_TRUE(CurrencyIds(fresh).empty());
    }
  }

  // Any byte may be damaged: what loads reads only inside the buffer, whatever it reads.
  std::mt19937 chance(7);
  // The generator's fixed seed gives the same 2000 damaged files in each run, so a failure can be
  // repeated.
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = whole;
    // Since C++17 the right side of an assignment is evaluated first, so the new value is drawn
    // before the position. Changing that order changes which files are tried.
    damaged[chance() % damaged.size()] = static_cast<char>(chance());
    ParameterManager fresh;
    try {
      loader.LoadData(fresh, damaged);
      // The values are thrown away, as damaged text may say anything. The reads matter because
      // each follows offsets stored in the buffer, which the damage may have changed.
      for (CurrencyInfo currency : fresh.GetParameters<CurrencyInfo>()) {
        CurrencyInfo_Public::Identifier(currency);
        CurrencyInfo_Public::Icon(currency);
        CurrencyInfo_Public::NameLocalizationKey(currency);
      }
    } catch (const Engine::Error&) {
    }
  }
}

TEST_F(ParameterFile, ALongListMovedOutOfLineIsRefused) {
  flatbuffers::FlatBufferBuilder builder;
  const std::vector<int64_t> longs{1, 2};
  // The two null lists leave their fields absent, so the list of longs is the one whose offset is
  // moved below.
  const auto arrays = Tables::CreateExampleArraysInfoDirect(builder, "a", nullptr, nullptr, &longs);
  Tables::FinishRootCollectionBuffer(builder,
                                     Tables::CreateRootCollection(builder, 0, 0, builder.CreateVector(&arrays, 1)));
  std::string bytes(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());
  // The untouched bytes are loaded first, which shows that the later refusal is due to the moved
  // offset alone.
  loader.LoadData(store, bytes);
  ASSERT_EQ(ExampleArraysInfo_Public::LongArray(*store.GetParameter<ExampleArraysInfo>("a"), 1), 2);

  // The field that points at the list is moved four bytes on: the list's length is then the low half of its first
  // number, 1, and its number lies across the two, still inside the bytes but out of line.
  const auto* table = Tables::GetRootCollection(bytes.data())->example_arrays_info_collection()->Get(0);
  // GetAddressOf gives the place in the table where the list's offset is stored, not the list
  // itself. Taking away the start of the buffer turns it into an index, which can be used to write
  // into bytes.
  const auto field = static_cast<size_t>(
      reinterpret_cast<const char*>(reinterpret_cast<const flatbuffers::Table*>(table)->GetAddressOf(
          Tables::ExampleArraysInfo::VT__INTERNAL_LONG_ARRAY)) -
      bytes.data());
  uint32_t offset;
  // The offset is relative to its own place, so adding 4 moves its target by four bytes. Copying
  // through memcpy avoids reading the character buffer as an integer.
  std::memcpy(&offset, bytes.data() + field, 4);
  offset += 4;
  std::memcpy(bytes.data() + field, &offset, 4);
  ParameterManager fresh;
  EXPECT_THROW(loader.LoadData(fresh, bytes), Engine::FormatError);
}

TEST_F(ParameterFile, ASizePrefixedFileIsRefused) {
  // The same record without the prefix is accepted in other tests, so it is the four leading bytes
  // that are refused.
  EXPECT_THROW(loader.LoadData(store, FileBuilder().Currency("cash").Bytes(true)), Engine::FormatError);
}

TEST_F(ParameterFile, TheFirstSettingsRecordIsTheKeyValueAndAbsentFieldsReadAsDefaults) {
  // Settings go by the first record, "gem", whereas among records with one identifier the later is
  // found. Both rules depend on the order in the file.
  loader.LoadData(store, FileBuilder().Currency("cash").Settings("gem", 3).Settings("cash", 4).Bytes());
  EXPECT_EQ(CurrencyParameters_Public::PremiumCurrency(*store.GetKeyValueParameter<CurrencyParameters>()), "gem");

  const CurrencyInfo cash = *store.GetParameter<CurrencyInfo>("cash");
  // The builder was given 0 here, and FlatBuffers does not store a scalar equal to its default, so
  // this reads an absent field.
  EXPECT_EQ(CurrencyInfo_Public::InitialAmount(cash), 0);
  EXPECT_EQ(CurrencyInfo_Public::NameLocalizationKey(cash), std::nullopt);
  EXPECT_EQ(CurrencyInfo_Public::LocalizedName(cash), std::nullopt);
}

TEST_F(ParameterFile, ASecondLoadReplacesOnlyTheTypesItHasRecordsOf) {
  loader.LoadData(store, FileBuilder().Currency("cash").Currency("gem").Map("first", "1:1").Settings("gem", 1).Bytes());
  // This file has currencies but neither maps nor settings. "cash" and "gem" both go, though
  // "star" replaces neither by name, while "first" and the settings stay.
  loader.LoadData(store, FileBuilder().Currency("star").Bytes());
  EXPECT_THAT(CurrencyIds(store), ElementsAre("star"));
  EXPECT_FALSE(store.GetParameter<CurrencyInfo>("cash"));
  EXPECT_TRUE(store.GetParameter<ExampleMapsInfo>("first"));
  EXPECT_TRUE(store.GetKeyValueParameter<CurrencyParameters>());
}

TEST_F(ParameterFile, ARepeatedIdentifierIsListedTwiceAndFoundAsTheLater) {
  // Lookup and listing differ on purpose: the list shows both records, and the lookup gives the
  // amount 2 of the second.
  loader.LoadData(store, FileBuilder().Currency("cash", nullptr, 1).Currency("cash", nullptr, 2).Bytes());
  EXPECT_THAT(CurrencyIds(store), ElementsAre("cash", "cash"));
  EXPECT_EQ(CurrencyInfo_Public::InitialAmount(*store.GetParameter<CurrencyInfo>("cash")), 2);
}

TEST_F(ParameterFile, ARecordWithoutIdentifierEndsTheLoad) {
  // Unlike a damaged file, this one is well formed and fails while its records are being
  // registered. "cash" came before the bad record and stays; "gem" came after it and is not
  // reached.
  EXPECT_THROW(loader.LoadData(store, FileBuilder().Currency("cash").Currency(nullptr).Currency("gem").Bytes()),
               Engine::ArgumentError);
  EXPECT_THAT(CurrencyIds(store), ElementsAre("cash"));
}

TEST_F(ParameterFile, LocalizedTextsGoThroughTheTranslationHook) {
  Testing::LogCapture log;
  loader.LoadData(store, FileBuilder().Currency("cash", "  currency.cash.name ").Currency("gem", "   ").Bytes());
  const CurrencyInfo cash = *store.GetParameter<CurrencyInfo>("cash");
  // Without a delegate the key itself is returned, spaces included, and an error is logged.
  EXPECT_EQ(CurrencyInfo_Public::LocalizedName(cash), "  currency.cash.name ");
  EXPECT_THAT(log.TakeErrors(), ElementsAre("GlobalTranslateStringDelegate not set prior to calling GetTranslation"));

  std::vector<std::string> asked;
  // The lambda refers to asked, a local of this test, so it must not be called after the test;
  // TearDown removes it.
  ParameterLocalizationHandler::GlobalTranslateStringDelegate = [&](const std::string& key) {
    asked.push_back(key);
    return "Coins";
  };
  EXPECT_EQ(CurrencyInfo_Public::LocalizedName(cash), "Coins");
  EXPECT_EQ(CurrencyInfo_Public::NameLocalizationKey(cash), "  currency.cash.name ");
  EXPECT_EQ(CurrencyInfo_Public::LocalizedName(*store.GetParameter<CurrencyInfo>("gem")), "   ");
  // One question for two currencies: the key of "cash" was trimmed before it was passed on, and
  // the blank key of "gem" came back as it was without a question. The stored key keeps its
  // spaces.
  EXPECT_THAT(asked, ElementsAre("currency.cash.name"));
}

} // namespace
