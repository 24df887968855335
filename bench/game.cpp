// The game's benchmarks, one program whose rows live in bench/game_*.cpp by area:
// the base library and the wire (game_base), data and records (game_data), widgets,
// lists and popups (game_widgets), the battle's data, units and flow (game_battle_*),
// the menus (game_menus), the party and unit screens (game_units), the tutorial
// (game_tutorial), the social screens (game_social) and the village (game_village). This file runs them,
// each row beside its baseline.
#include "bench/support/GameBenchSupport.h"

namespace
{
const char* const kHeading = "Game base library relative to its baseline:";

// Each row and its baseline.
const std::map<std::string, std::string> kBaselines = {
    {"TaskStep/1000_running_tasks", "Baseline/TaskStep/1000_bare_coroutines"},
    {"QuestWave/18", "Baseline/QuestWave/18_plain_action_lists"},
    // Target 0.2 or more (bench/game_battle_flow.cpp).
    {"QuestBattle/three_waves/iterations:3", "Baseline/QuestBattle/three_waves_frames_without_the_battle/iterations:3"},
    {"StringEncryption/64KB_encrypt_decrypt", "Baseline/StringEncryption/evp_3des_cfb8_two_passes"},
    {"SqliteLookup/one_key_through_the_wrapper", "Baseline/SqliteLookup/one_key_raw_sqlite3"},
    {"SqlTextLookup/1000", "Baseline/SqlTextLookup/1000_prepared_once_bind_step_reset"},
    {"WireRequest/post_data_wrap_checksum", "Baseline/WireRequest/zlib9_base64_two_sha1"},
    {"WireAnswer/check_inflate_typed_read", "Baseline/WireAnswer/two_sha1_inflate_rapidjson_dom"},
    {"MetaLoad/59_tables_of_200_rows_from_disk", "Baseline/MetaLoad/by_hand_evp_base64_gunzip_rapidjson"},
    {"StateSave/PersistData_20KB_player", "Baseline/StateSave/zlib_gzip_evp_base64_3des_cfb8_write_rename"},
    {"RecordFill/MetaTable_MPlayerUnitData_FromDict_1000_rows",
     "Baseline/RecordFill/try_get_value_unbox_39_values_1000_rows"},
    {"DungeonLists/GetBattleGroupList_GetMobList_GetLootList_100_dungeons",
     "Baseline/DungeonLists/vectors_made_once_copied_per_call_rows_visited_100_dungeons"},
    {"AnswerRead/MShopBundleData_200_packs_50_bundles_20_event_bundles",
     "Baseline/AnswerRead/json_deserialize_same_text"},
    {"GameStateRoundTrip/ToDict_serialize_deserialize_FromDict_300_units_300_stacks_100_achievements",
     "Baseline/GameStateRoundTrip/serialize_deserialize_its_dictionary"},
    {"PopupLayer/200_widget_prefab_CreateUiLayer_CloseTopestPopup",
     "Baseline/PopupLayer/200_widget_prefab_Instantiate_Destroy"},
    {"BattleSetUp/GetBattleForQuest_100_dungeons", "Baseline/BattleSetUp/plain_walks_draws_vectors_100_dungeons"},
    {"UnitStats/300_units_totals_and_power", "Baseline/UnitStats/unordered_map_records_same_formulas"},
    {"ConstraintSize/1000", "Baseline/ConstraintSize/1000_printed_sizes_alone"},
    {"DraggablePanelDrag/200", "Baseline/DraggablePanelDrag/200_transform_and_clip_offset_set"},
    {"ResourceCheck/2000", "Baseline/ResourceCheck/2000_plain_file_tests_and_lookups"},
    {"InboxRead/200_messages", "Baseline/InboxRead/json_deserialize_same_text"},
    {"InboxRead/100000_letters", "Baseline/InboxRead/100000_letters_rapidjson_dom_into_structs"},
    {"BattleUnit/attribute_reads", "Baseline/BattleUnit/plain_structs_same_sums"},
    // Rows of a fixed iteration count carry it in their names.
    {"TaskPool/1000/iterations:100", "Baseline/TaskPool/1000_flags_plain_loop/iterations:100"},
    {"BattleHit/OneAttack_10000", "Baseline/BattleHit/plain_structs_same_formula_and_draws_10000"},
    {"DownloadLists/GameState_300_units_and_full_dlc", "Baseline/DownloadLists/unordered_set_of_the_same_pointers"},
    {"MovementCoroutines/1000", "Baseline/MovementCoroutines/1000_plain_loop_writing_positions"},
    {"ListScroll/1000", "Baseline/ListScroll/1000_plain_loop_moving_rows_and_labels"},
    {"GridScroll/600", "Baseline/GridScroll/600_plain_loop_moving_a_row_and_its_three_labels"},
    {"NewsPopupInit/100", "Baseline/NewsPopupInit/100_instantiate_place_measure"},
    {"DungeonQueries/IsDungeonUnlock_every_dungeon_of_15_chapters",
     "Baseline/DungeonQueries/plain_vectors_of_structs_same_walks"},
    {"SkillBuild/300_units", "Baseline/SkillBuild/plain_parse_and_struct_sums_300_units"},
    {"DropBounce/100_drops", "Baseline/DropBounce/plain_times_and_landing_points_100_drops"},
    {"CreditsList/2000_entries", "Baseline/CreditsList/2000_entries_split_into_strings"},
    {"DungeonConfirmInit/100_dungeons", "Baseline/DungeonConfirmInit/100_plain_struct_walks_sorts_and_label_writes"},
    {"ResumeRecord/RoundTrip", "Baseline/ResumeRecord/serialize_deserialize_its_dictionary"},
    {"SkillDescriptions/300_skills", "Baseline/SkillDescriptions/from_chars_snprintf_300_skills"},
    {"ActionOrder/6v6", "Baseline/ActionOrder/6v6_plain_structs_rebuild_filter_sort"},
    {"ArenaData/6v6", "Baseline/ArenaData/6v6_rapidjson_writer_same_keys_and_numbers"},
    {"TargetSelection/6v6", "Baseline/TargetSelection/6v6_plain_structs_same_rules"},
    {"StoryPaging/200_texts", "Baseline/StoryPaging/200_texts_std_string_split_at_last_blank_before_70"},
    {"QuestMapInit/15_chapters_of_40_nodes",
     "Baseline/QuestMapInit/15_chapters_of_40_nodes_plain_loop_finding_by_name"},
    {"SummonApply/10_items_on_300_units", "Baseline/SummonApply/the_same_additions_through_the_player"},
    {"SummonReveal/10_cards", "Baseline/SummonReveal/10_cards_labels_stars_and_icons_set_directly"},
    {"SquadDragDrop/5_squads_of_6", "Baseline/SquadDragDrop/5_squads_of_6_plain_vectors_nearest_and_swap"},
    {"VortexTimers/50_items", "Baseline/VortexTimers/50_spans_formatted_and_labels_set"},
    {"UnitGrid/300_units", "Baseline/UnitGrid/300_structs_sorted_reversed_20_captions_set"},
    {"StatsTab/35_rows", "Baseline/StatsTab/35_copies_labelled_one_reposition"},
    {"UnitSelectGrid/300_units", "Baseline/UnitSelectGrid/300_units_std_sort_reverse_filter_12_labels"},
    {"FloatingNumbers/100", "Baseline/FloatingNumbers/100_labels_moved_scaled_faded_by_plain_writes"},
    {"RewardRows/200_entries", "Baseline/RewardRows/200_entries_keyed_merge_into_std_map"},
    {"BattleHud/unit_events", "Baseline/BattleHud/unit_events_widgets_set_directly"},
    {"UnitMasterScroll/300_units", "Baseline/UnitMasterScroll/300_structs_std_sort_cells_data_set_directly"},
    {"TutorialWait/2000_objects", "Baseline/TutorialWait/2000_objects_plain_index_by_class"},
    {"SquadCarousel/5_squads_of_6", "Baseline/SquadCarousel/5_squads_of_6_slot_widgets_set_directly"},
    {"PotionHold/60_frames", "Baseline/PotionHold/60_frames_plain_count_exp_level_value"},
    {"BossFightSteps/assemble", "Baseline/BossFightSteps/18_tasks_created_directly"},
    {"LessonTarget/300_units", "Baseline/LessonTarget/300_units_plain_unit_id_walk"},
    {"BattleConfirm/pick_300", "Baseline/BattleConfirm/pick_300_plain_loop_over_flags"},
    {"ShopCards/40_packs", "Baseline/ShopCards/40_packs_plain_parse_and_loop"},
    {"ShopGrid/60_entries", "Baseline/ShopGrid/60_entries_plain_loop"},
    {"FriendList/100_friends", "Baseline/FriendList/100_friends_vector_sort_instantiate_and_label_writes"},
    {"InviteFilter/2000_friends", "Baseline/InviteFilter/2000_friends_rapidjson_parse_alone"},
    {"ArenaMenuInit/50_matches", "Baseline/ArenaMenuInit/50_matches_direct_writes"},
    {"ArenaRanking/100_rows", "Baseline/ArenaRanking/100_rows_plain_loop"},
    {"InboxRows/200_letters", "Baseline/InboxRows/200_letters_vector_filter_reverse_and_label_writes"},
    {"NavigationSelect/1000_switches", "Baseline/NavigationSelect/1000_switches_held_sprites_and_colliders"},
    {"ItemHouseGrid/500_stacks", "Baseline/ItemHouseGrid/500_stacks_plain_sort"},
    {"RecipeList/200_recipes", "Baseline/RecipeList/200_recipes_plain_loop"},
    {"CodeProfiler/begin_end", "Baseline/CodeProfiler/begin_end_hash_map_and_steady_clock"},
    {"FeedbackArchive/4_MiB_logs", "Baseline/FeedbackArchive/4_MiB_logs_minizip_and_base64_directly"},
};
} // namespace

int main(int argc, char** argv)
{
    // Each row runs with its baseline in a process of its own (see RunRowsApart);
    // this process only starts them, before any of the game's state exists.
    if (std::optional<int> apart = vanta::bench::RunRowsApart(argc, argv, kHeading, kBaselines))
        return *apart;
    Thread::SetCurrentThreadAsMainThread();
    // The game logs as it works (each state save names its file, with a stack
    // trace): standard output keeps only errors, so the figures stay readable.
    SetConsoleQuiet(true);
    InstallScriptingHooks();
    InitScriptingRuntime();
    // The player configures its text database at start-up: every row's screens look
    // their labels up through it, as a player's do.
    UseGameTexts();
    return vanta::bench::RunWithBaselines(argc, argv, kHeading, kBaselines);
}
