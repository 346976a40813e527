/*
 * Converts the configuration texts that the run reads on first use, so that their field rules run,
 * and adds the rules that need several records at once. CheckTemplates starts from the loaded
 * tables (traffic, charts, drones) and follows names from scenario to hazard and from boss to
 * barricade. CheckTemplateText picks the check that fits one name and follows nothing. Both drive
 * a Walker, whose set of visited texts keeps a shared text from being reported twice. The start-up
 * tables must be loaded first, because the names come from them.
 */
#include "config_validation_templates.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "config/config_rules.h"
#include "config/data_manager.h"
#include "config/drone_ability_configs.h"
#include "meta/drone_manager.h"

namespace ConfigValidation {
namespace {

using namespace ConfigRules;

constexpr const char* kBoss = "TEMPLATE_BOSS_TANK_BASE";
constexpr const char* kChopper = "TEMPLATE_DAILY_CHOPPER";
// Held without the "Vehicles/" prefix because GetBossTurretConfig takes the bare name; text
// lookups add the prefix. The shell's constant below is already a full text name.
constexpr const char* kBossTurret = "TEMPLATE_BOSS_TANK_TURRET_BASE";
constexpr const char* kBossShot = "Vehicles/TEMPLATE_BOSS_TANK_PROJECTILE_BASE";
constexpr const char* kBossMissile = "MISSILE_TEMPLATE_01";  // the boss set-up's fixed missile
constexpr int32_t kLaneCount = 5;

void Fault(std::string_view text, std::string_view record, std::string_view field, std::string_view rule) {
    Report(Message(text, record, field, rule));
}

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

template <class Convert>
auto Read(const std::string& text, Convert&& convert) {
    return ConfigText::ConvertDocument(text, std::forward<Convert>(convert));
}

// A drone file converted from the document the drone manager keeps, or read anew.
template <class Convert>
auto FromFile(const std::string& text, const platform::JSONObject* kept, Convert convert) {
    // With no kept document the text is parsed again. A kept one is converted directly, so the
    // scope supplies the text name that its rules report under.
    if (!kept) return Read(text, convert);
    const TextScope scope(text);
    return convert(*kept);
}

// Reads the templates the run reads, each once, with the rules across their records. A walker that
// keeps puts what it converted into the caches the run reads them from, so the start-up check is
// also every template's first use; the caches' own entries stay as they are.
class Walker {
  public:
    // With follow set, a check goes on into the texts its record names; without it, only the text
    // asked for is judged. Keep is off by default, so a check of a single text adds nothing to the
    // caches.
    Walker(DataManager& data, bool follow, bool keep = false) : data_(data), follow_(follow), keep_(keep) {}

    std::set<std::string> kinds;  // of the enemies read

    void Enemy(const std::string& id) {
        const std::string text = "Vehicles/" + id;
        // The text is marked as visited before it is looked up or read, so a missing or broken one
        // is reported once however many bands name it.
        if (!First(text)) return;
        if (!Present(text, "the run spawns this enemy")) return;
        const auto kept = std::make_shared<EnemyConfig>(Read(text, EnemyConfig::FromJSON));
        const EnemyConfig& e = *kept;
        Keep(data_.enemyVehicleConfigs, id, kept);
        // Reached only after a successful conversion: an enemy whose text is missing or broken
        // adds no kind.
        kinds.insert(e.type);
        if (id == kChopper)
            for (const auto& [key, prop] :
                 {std::pair{"blade.delta", e.blade.get()}, {"shadowBlade.delta", e.shadowBlade.get()}})
                if (prop && prop->delta.empty())  // a delta of another length breaks its own rule
                    Fault(text, "EnemyConfig", key, "needs 2 entries: the helicopter draws its rotor there");
        if (id == kBoss) Boss(text, e);
    }

    void Missile(const std::string& id) {
        // The order matters: for an id already visited, First stops the test and Present can't
        // report the missing text again.
        if (!First(id) || !Present(id, "a hazard the run launches")) return;
        Keep(data_.missileTemplateConfigs, id,
             std::make_shared<MissileTemplateConfig>(Read(id, MissileTemplateConfig::FromJSON)));
    }

    void Barricade(const std::string& id) {
        if (!First(id) || !Present(id, "a barricade the run places")) return;
        Keep(data_.barricadeConfigs, id, std::make_shared<BarricadeConfig>(Read(id, BarricadeConfig::FromJSON)));
    }

    void BarricadeScenario(const std::string& id) {
        if (!First(id) || !Present(id, "a scenario the director starts")) return;
        // The document's root is a list of variants. An empty one breaks a rule here, while the
        // hazard scenarios below accept a list of any length.
        const auto kept = std::make_shared<ScenarioBarricadeList>(Read(id, [](const platform::JSONObject& doc) {
            return ScenarioBarricadeConfig::ToList(RootList(
                doc, "BarricadeScenario", Items::AtLeast(1).Because("a variant is drawn from them")));
        }));
        const ScenarioBarricadeList& variants = *kept;
        Keep(data_.scenarioBarricadeConfigs, id, kept);
        // Walls are checked under the same guard as the scenario, so a wall that throws ends the
        // walk of the remaining walls of this scenario.
        if (follow_)
            for (const auto& variant : variants)
                for (const auto& wall : variant->scenarioBarricadesConfigs) Barricade(wall.template_);
    }

    void MissileScenario(const std::string& id) {
        if (!First(id) || !Present(id, "a scenario the director starts")) return;
        const auto kept = std::make_shared<ScenarioHazardList>(Read(id, [](const platform::JSONObject& doc) {
            return ScenarioHazardConfig::ToList(RootList(doc, "HazardScenario", Items::Any()));
        }));
        const ScenarioHazardList& variants = *kept;
        Keep(data_.scenarioHazardConfigs, id, kept);
        if (follow_)
            for (const auto& variant : variants)
                for (const auto& missile : variant->specificHazardConfigs) Missile(missile.hazardTpl);
    }

    void BossScenario() {
        // Takes no id: whichever chart name led here, the timings come from this one text. The
        // converted record is dropped, since only the rules that run during conversion matter.
        if (First("TEMPLATE_SCENARIO_BOSS") &&
            Present("TEMPLATE_SCENARIO_BOSS", "the boss scenario's timings"))
            (void)Read("TEMPLATE_SCENARIO_BOSS", ScenarioBossConfig::FromJSON);
        // Runs even when the timings are missing. In the full walk the boss has usually been
        // visited as an enemy already, but the turret is reached only through here.
        if (follow_) {
            Enemy(kBoss);
            BossTurret();
        }
    }

    // The boss's turret and shell, as the boss set-up reads them.
    void BossTurret() {
        const std::string turret = std::string("Vehicles/") + kBossTurret;
        if (!First(turret)) return;
        // Both texts must exist before the call below. Testing them first gives a report that says
        // which one is missing, instead of a failed load.
        if (!Present(turret, "the boss's turret") || !Present(kBossShot, "the boss's shell")) return;
        (void)DataManager::GetBossTurretConfig(kBossTurret);
    }

    // A drone's three files, converted the way its set-up converts them.
    void Drone(const std::string& id, const DroneConfig& drone) {
        const std::string base = "Drones/" + drone.configFiles.baseConfigFile;
        const std::string ability = "Drones/" + drone.configFiles.abilityConfigFile;
        const std::string texture = "Drones/" + drone.configFiles.textureConfigFile;
        // a keeping walker reads the files through the drone manager, which keeps them for the set-ups
        DroneManager* drones = keep_ ? DroneManager::Instance() : nullptr;
        // A missing drone file is passed over here without a fault, unlike the other templates,
        // which go through Present.
        if (First(texture) && ConfigText::Exists(texture)) {
            const DroneTextureConfig t =
                drones ? *drones->GetDroneBodyTextureData(id, drone) : Read(texture, DroneTextureConfig::FromJSON);
            // Any slot other than "right" is judged by the left textures. A drone with an empty
            // slot mounts on neither side, so the rule below leaves it out.
            const auto& side = drone.slot == "right" ? t.rightTextures : t.leftTextures;
            if (side.empty() && !drone.slot.empty())
                Fault(texture, "DroneTextureConfig", drone.slot,
                      "needs at least 1 entry: drone \"" + id + "\" mounts on this side");
        }
        // The pair is the key, because the rate of fire depends on both files: an ability file
        // used with a second base is checked again. The line break keeps the two names apart.
        if (!First(base + "\n" + ability) || !ConfigText::Exists(base) || !ConfigText::Exists(ability))
            return;
        // Null when nothing is kept, which makes FromFile read the text anew.
        const platform::JSONObject* baseDoc = drones ? &drones->GetDroneBaseData(id, drone) : nullptr;
        const platform::JSONObject* abilityDoc = drones ? &drones->GetDroneAbilityData(id, drone) : nullptr;
        const auto fromBase = [&](auto convert) { return FromFile(base, baseDoc, convert); };
        const auto fromAbility = [&](auto convert) { return FromFile(ability, abilityDoc, convert); };
        // Only the gun and laser branches report under this name, so the laser name given to other
        // factories never shows.
        const std::string record =
            drone.factory == "gun" ? "DroneGunAbilityConfig" : "DroneLaserAbilityConfig";
        // Each factory decides which pair of readers converts the files. Missile and boost drones
        // have no rule across the two files, so converting them is the whole check.
        if (drone.factory == "gun") {
            DroneGunBaseConfig gun = fromBase(DroneGunBaseConfig::FromJSON);
            const DroneGunAbilityConfig a = fromAbility(DroneGunAbilityConfig::FromJSON);
            // every level fires: the damage divides by the rate of fire, rounded
            const size_t levels = std::max(a.bulletCount.size(), a.shootDelay.size());
            // The shorter list repeats its last entry: with 3 bullet counts and 2 delays, index 2
            // pairs bulletCount[2] with shootDelay[1]. Both lists must have entries, since size()
            // - 1 would wrap around on an empty one and the index would run past its end.
            for (size_t l = 0; l < levels && !a.bulletCount.empty() && !a.shootDelay.empty(); ++l) {
                gun.bulletCount = a.bulletCount[std::min(l, a.bulletCount.size() - 1)];
                gun.shootDelay = a.shootDelay[std::min(l, a.shootDelay.size() - 1)];
                // The level's values have just replaced the base's, so RateOfFire answers for this
                // level. The first level that fails ends the loop, giving one report per pair of
                // files.
                if (gun.RateOfFire() < 1) {
                    Fault(ability, record, "shootDelay[" + std::to_string(l) + "]",
                          "with \"bulletCount\" and the base's \"bulletDelay\" gives a rate of fire that "
                          "rounds to 0 "
                          "(the damage divides by it)");
                    break;
                }
            }
        } else if (drone.factory == "laser") {
            DroneLaserBaseConfig laser = fromBase(DroneLaserBaseConfig::FromJSON);
            const DroneLaserAbilityConfig a = fromAbility(DroneLaserAbilityConfig::FromJSON);
            for (size_t i = 0; i < a.beamCount.size(); ++i) {
                // The beam count takes the place of the base's bullet count, and the delays stay
                // those of the base. An empty list leaves nothing to check.
                laser.bulletCount = a.beamCount[i];
                if (laser.RateOfFire() < 1) {
                    Fault(ability, record, "beamCount[" + std::to_string(i) + "]",
                          "with the base's delays gives a rate of fire that rounds to 0 (the damage divides "
                          "by it)");
                    break;
                }
            }
        } else if (drone.factory == "missile") {
            (void)fromBase(DroneMissileBaseConfig::FromJSON);
            (void)fromAbility(DroneMissileAbilityConfig::FromJSON);
        } else if (drone.factory == "boost") {
            (void)fromBase(DroneBoostBaseConfig::FromJSON);
            (void)fromAbility(DroneBoostAbilityConfig::FromJSON);
        }
    }

    // Everything the run can read: the traffic of every band, the boss and the helicopter, the
    // hazards and scenarios the charts name, the drones' files.
    void All() {
        // These two are added by hand because no traffic band has to name them. The set merges ids
        // that several bands share.
        std::set<std::string> enemies = {kBoss, kChopper};
        for (const auto& [band, ids] : data_.vehicleTemplateKeys) enemies.insert(ids.begin(), ids.end());
        // Each id gets its own guard, so a text that fails to load costs only its own branch and
        // the walk goes on with the next id.
        for (const auto& id : enemies) Guard("Vehicles/" + id, [&] { Enemy(id); });
        for (const auto& row : data_.hazardSpawnChartConfigs)
            for (const auto& id : row->templates) Guard(id, [&] { Hazard(id); });
        for (const auto& row : data_.scenarioChartConfigs)
            for (const auto& id : row->templates) Guard(id, [&] { Scenario(id); });
        for (const auto& entry : data_.playerDroneConfigs)  // entries, not bindings: lambdas take them
            Guard(entry.first, [&] { Drone(entry.first, *entry.second); });
    }

    void Hazard(const std::string& id) {
        // The name alone decides the reader. One that holds both words is read as a missile, and
        // one that holds neither is passed over without a fault.
        if (Contains(id, "MISSILE"))
            Missile(id);
        else if (Contains(id, "BARRICADE"))
            Barricade(id);
    }

    void Scenario(const std::string& id) {
        if (Contains(id, "TEMPLATE_SCENARIO_BARRICADE"))
            BarricadeScenario(id);
        else if (Contains(id, "TEMPLATE_SCENARIO_MISSILE"))
            MissileScenario(id);
        else if (Contains(id, "TEMPLATE_SCENARIO_BOSS"))
            BossScenario();
        else if (Contains(id, "TEMPLATE_SCENARIO_DAILY"))
            Enemy(kChopper);
    }

    // A text that does not convert breaks its one rule: that it loads.
    template <class F>
    void Guard(const std::string& text, F&& check) {
        try {
            check();
        } catch (const std::exception& e) {
            // A check can follow names into other texts, so the text read last is the likelier
            // culprit: a broken barricade is named itself, not the scenario that led to it. The
            // name passed in serves when nothing was read.
            const std::string& failed =
                ConfigText::lastReadText().empty() ? text : ConfigText::lastReadText();
            Fault(failed, "", "", std::string("does not load: ") + e.what());
        }
    }

  private:
    // The boss's attacks: every range a pair, every lane list five flags with one allowed.
    void Boss(const std::string& text, const EnemyConfig& e) {
        const char* record = "EnemyConfig";
        for (const auto& [key, range] : {std::pair{"barrStartTime", &e.barrStartTime},
                                         {"barrRepeatDelay", &e.barrRepeatDelay},
                                         {"barrSpawnDelay", &e.barrSpawnDelay},
                                         {"missStartTime", &e.missStartTime},
                                         {"missRepeatDelay", &e.missRepeatDelay},
                                         {"missSpawnDelay", &e.missSpawnDelay}})
            if (range->empty())
                Fault(text, record, key, "needs 2 entries: the boss draws its delays from them");
        if (e.barrCountLimit.empty())
            Fault(text, record, "barrCountLimit",
                  "needs 2 entries: the boss draws a wave's barricades from them");
        // Stays 0 unless the barricade flags have the right length and allow a lane; the wave rule
        // further down is then skipped, having no lane count to compare with.
        int32_t lanes = 0;
        for (const auto& [key, flags] :
             {std::pair{"barrLaneLimit", &e.barrLaneLimit}, {"missLaneLimit", &e.missLaneLimit}}) {
            // Only an empty list is reported here. A list of another wrong length is left
            // uncounted.
            if (flags->size() != static_cast<size_t>(kLaneCount)) {
                if (flags->empty()) Fault(text, record, key, "needs 5 entries: one per lane");
                continue;
            }
            const int32_t allowed = static_cast<int32_t>(std::count(flags->begin(), flags->end(), true));
            if (allowed == 0)
                Fault(text, record, key, "must allow at least one lane (the attack never runs)");
            // The key is a character pointer, so it is made a string to compare the words and not
            // the addresses. With 3 allowed lanes, the wave rule below accepts an entry 1 of 4 (4
            // - 1 = 3) and reports 5.
            if (std::string(key) == "barrLaneLimit") lanes = allowed;
        }
        // each barricade of a wave goes to a different allowed lane
        if (e.barrCountLimit.size() == 2 && lanes > 0 && e.barrCountLimit[1] - 1 > lanes)
            Fault(text, record, "barrCountLimit",
                  "entry 1 must be at most " + std::to_string(lanes + 1) +
                      ": a wave puts each barricade on its own allowed lane");
        if (e.barrTemplate.empty())
            Fault(text, record, "barrTemplate", "must name the barricade the boss drops");
        // Adds the boss's barricade and its fixed missile, which no chart has to name.
        if (follow_) {
            if (!e.barrTemplate.empty()) Barricade(e.barrTemplate);
            Missile(kBossMissile);
        }
    }

    // Asking also marks: true the first time a key is seen, false from then on. Call it only when
    // the check goes ahead on true.
    bool First(const std::string& key) { return done_.insert(key).second; }

    template <class Record>
    void Keep(ConfigCache<Record>& cache, const std::string& id, const std::shared_ptr<Record>& record) {
        if (keep_) cache.Get(id, [&record] { return record; });
    }

    bool Present(const std::string& text, const char* why) {
        if (ConfigText::Exists(text)) return true;
        Fault(text, "", "", std::string("the text is missing (") + why + ")");
        return false;
    }

    DataManager& data_;
    bool follow_;
    bool keep_;
    std::unordered_set<std::string> done_;  // asked only whether it holds a text
};

}  // namespace

std::set<std::string> CheckTemplates(DataManager& data) {
    Walker walker(data, true, true);
    walker.All();
    // A returned member is not moved by itself, so without std::move the set would be copied; the
    // walker ends here anyway.
    return std::move(walker.kinds);
}

bool CheckTemplateText(DataManager& data, const std::string& name) {
    // Neither follows nor keeps, so the result depends on the named text and the loaded tables,
    // and the caches gain nothing.
    Walker walker(data, false);
    if (name.rfind("Drones/", 0) == 0) {
        for (const auto& entry : data.playerDroneConfigs) {
            const DroneConfigFiles& files = entry.second->configFiles;
            for (const std::string& file :
                 {files.baseConfigFile, files.abilityConfigFile, files.textureConfigFile})
                if ("Drones/" + file == name) {
                    // The first drone that names the file stands for it, and its other files are
                    // checked along with it.
                    walker.Guard(name, [&] { walker.Drone(entry.first, *entry.second); });
                    return true;
                }
        }
        // A name under "Drones/" that no drone uses is no template, for example the default table,
        // which a load step reads.
        return false;
    }
    // Must come before the tests on parts of names: a start-up text with "MISSILE" in its name
    // would otherwise be converted as a missile template.
    if (LoadStepOf(data, name) > 0) return false;
    // Tested before the general "Vehicles/" case, which would convert the turret or the shell as
    // an enemy.
    if (name == std::string("Vehicles/") + kBossTurret || name == kBossShot) {
        walker.Guard(name, [&] { walker.BossTurret(); });
        return true;
    }
    if (name.rfind("Vehicles/", 0) == 0) {
        // Cuts off the 9 characters of "Vehicles/", which Enemy puts back.
        walker.Guard(name, [&] { walker.Enemy(name.substr(9)); });
        return true;
    }
    if (name == "TEMPLATE_SCENARIO_BOSS") {
        walker.Guard(name, [&] { walker.BossScenario(); });
        return true;
    }
    // Scenario names also contain "MISSILE" or "BARRICADE", so they must be sorted out before the
    // hazard test below.
    if (Contains(name, "TEMPLATE_SCENARIO_BARRICADE") || Contains(name, "TEMPLATE_SCENARIO_MISSILE")) {
        walker.Guard(name, [&] { walker.Scenario(name); });
        return true;
    }
    if (Contains(name, "MISSILE") || Contains(name, "BARRICADE")) {
        walker.Guard(name, [&] { walker.Hazard(name); });
        return true;
    }
    return false;
}

int32_t LoadStepOf(const DataManager& data, const std::string& name) {
    // Matches the steps that read one fixed text. Steps covering several files carry a description
    // instead of a name, so the loops below look those files up and return step numbers that must
    // stay in line with LoadSteps.
    for (const auto& step : DataManager::LoadSteps())
        if (step.text == name) return step.number;
    for (const auto& [id, v] : data.playerVehicleConfigs) {
        const ConfigFiles& f = v->configFiles;
        if (name == f.mainWeaponConfigFile) return 10;
        if (name == f.paintConfigFile) return 11;
        if (name == f.armorConfigFile) return 14;
        if (name == f.sideWeaponConfigFile) return 16;
        if (name == f.turretConfigFile) return 17;
    }
    for (const auto& [key, text] : RoadTables::PickupTemplateTexts())
        if (text == name) return 13;
    for (const auto& text : RoadTables::ConsumableTexts())
        if (text == name) return 28;
    return 0;
}

}  // namespace ConfigValidation
